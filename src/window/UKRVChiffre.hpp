#pragma once
// The encryption program's window. The user names the file to encrypt, the
// cipher file to write and, if wanted, the grid file of the set to start
// from, may tick secure mode, and presses "Chiffrer". Typing the input's name
// proposes the cipher file's name.
#include "window/FenetreKRV.hpp"

class QLabel;
class QPushButton;

namespace noxkrv::UKRVChiffre {

class TForm1 : public FenetreKRV {
public:
    TForm1();

    BoiteNomFichier* const JvFilenameEdit1; // the file to encrypt
    QLabel* const Label1;
    QLabel* const Label2;
    BoiteNomFichier* const JvFilenameEdit2; // the cipher file to write
    QPushButton* const Button1;
    QLabel* const Label3;
    BoiteNomFichier* const JvFilenameEdit3; // grid file of the set to start from; may stay empty
    BarreEtat* const StatusBar1;
    QLabel* const Label4;
    CaseACocherMultiligne* const CheckBox1;

    void FormCreate();
    void JvFilenameEdit1Change();
    void Button1Click();
};

} // namespace noxkrv::UKRVChiffre
