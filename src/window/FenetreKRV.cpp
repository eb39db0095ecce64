#include "window/FenetreKRV.hpp"

#include <QCoreApplication>
#include <QPushButton>

namespace noxkrv {

FenetreKRV::FenetreKRV(const QString& titre, QPoint position)
    : Formulaire(titre, position, QSize(490, 193))
{
}

BoiteNomFichier* FenetreKRV::CreerBoite(const char* nom, QRect place, const QString& filtre,
                                        const QString& extensionParDefaut, unsigned options)
{
    auto* boite = Creer<BoiteNomFichier>(nom, place, Gauche | Haut | Droite);
    boite->SetFilter(filtre);
    boite->SetDefaultExt(extensionParDefaut);
    boite->SetDialogOptions(options);
    return boite;
}

QPushButton* FenetreKRV::CreerBouton(const QString& texte)
{
    auto* bouton = Creer<QPushButton>("Button1", {402, 144, 75, 25}, Haut | Droite, texte);
    // Enter presses the button that has the focus, as Space does.
    bouton->setAutoDefault(true);
    return bouton;
}

BarreEtat* FenetreKRV::CreerBarreEtat()
{
    return Creer<BarreEtat>("StatusBar1", {0, 174, 490, 19}, Gauche | Droite | Bas);
}

CaseACocherMultiligne* FenetreKRV::CreerCaseModeSecurise()
{
    return Creer<CaseACocherMultiligne>(
        "CheckBox1", {16, 128, 217, 33}, Gauche | Haut,
        QStringLiteral("Mode sécurisé (vérification de la validité de la grille pour chaque octet codé)"));
}

void FenetreKRV::OuvrirDansDossierProgramme(std::initializer_list<BoiteNomFichier*> boites)
{
    const QString dossier = QCoreApplication::applicationDirPath();
    for (BoiteNomFichier* boite : boites)
        boite->SetInitialDir(dossier);
}

void FenetreKRV::Executer(ProcedureExecution procedure)
{
    DemandeExecution demande;
    demande.Entree = controles_.Entree->FileName();
    demande.Sortie = controles_.Sortie->FileName();
    demande.Grille = controles_.Grille->FileName();
    demande.Securise = controles_.Securise->isChecked();
    const std::int32_t millisecondes = procedure(demande);
    controles_.Etat->SetSimpleText(QString::fromStdString(MessageTermine(millisecondes)));
}

} // namespace noxkrv
