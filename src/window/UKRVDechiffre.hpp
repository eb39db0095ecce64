#pragma once
// The decryption program's window. The user names the cipher file to
// decrypt, the file to write and the grid file of the set the encryption
// started from, may tick secure mode, and presses "Déchiffrer", which is
// enabled only while the grid box names an existing file. Typing the input's
// name proposes the decrypted file's name and, in an empty grid box, the set
// beside it that decrypts it (see PropositionJeu).
#include "window/FenetreKRV.hpp"

class QLabel;
class QPushButton;

namespace noxkrv::UKRVDechiffre {

class TForm1 : public FenetreKRV {
public:
    TForm1();

    BoiteNomFichier* const JvFilenameEdit1; // the cipher file to decrypt
    QLabel* const Label1;
    QLabel* const Label2;
    BoiteNomFichier* const JvFilenameEdit2; // the decrypted file to write
    QPushButton* const Button1;
    QLabel* const Label3;
    BoiteNomFichier* const JvFilenameEdit3; // grid file of the set to start from; required
    BarreEtat* const StatusBar1;
    CaseACocherMultiligne* const CheckBox1;

    void FormCreate();
    void JvFilenameEdit1Change();
    void Button1Click();
    void JvFilenameEdit3Change();
};

} // namespace noxkrv::UKRVDechiffre
