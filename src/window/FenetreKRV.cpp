#include "window/FenetreKRV.hpp"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QStyleHints>
#include <QLatin1StringView>
#include <cstring>

#include "grid/NomsJeu.hpp"
#include "platform/Exception.hpp"
#include "platform/widgets/Depot.hpp"
#include "run/TexteProgression.hpp"
#include "window/IconeProgramme.hpp"

namespace noxkrv {

namespace {

// The button as an announcement names it: its caption alone could be taken
// for an order.
QString TexteBouton(const QString& legende)
{
    return QStringLiteral("Bouton ") + legende;
}

} // namespace

FenetreKRV::FenetreKRV(const QString& titre, QPoint position)
    : Formulaire(titre, position, QSize(490, 193))
{
    setWindowIcon(IconeProgramme());
    setAcceptDrops(true);
    minuterie_.setInterval(100);
    connect(&minuterie_, &QTimer::timeout, this, [this] { MontrerProgression(); });
    Relier(&execution_, &ExecutionArrierePlan::Terminee, [this] { ExecutionTerminee(); });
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

void FenetreKRV::OuvrirFichier(const QString& nom)
{
    controles_.Entree->setText(nom);
}

void FenetreKRV::OuvrirArgument(const QString& nom)
{
    // Capitals only, as the programs write them and as their MIME types match.
    for (const char* extension : ExtensionsDuJeu) {
        if (nom.endsWith(QLatin1StringView(extension))) {
            const qsizetype longueur = static_cast<qsizetype>(std::strlen(extension));
            controles_.Grille->setText(nom.chopped(longueur).append(QLatin1StringView(ExtensionGrille)));
            return;
        }
    }
    OuvrirFichier(nom);
}

void FenetreKRV::ExecuterOuAnnuler(ProcedureExecution procedure, const QString& operation)
{
    if (execution_.EnCours()) {
        // The button reads "Annuler" as soon as the run starts: the second
        // press of a double-click is no request to cancel it.
        if (chrono_.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval())
            return;
        execution_.Annuler();
        return;
    }
    DemandeExecution demande;
    demande.Entree = controles_.Entree->FileName();
    demande.Sortie = controles_.Sortie->FileName();
    demande.Grille = controles_.Grille->FileName();
    demande.Securise = controles_.Securise->isChecked();
    operation_ = operation;
    // The last run's time does not belong to this one; a failure puts it
    // back, as if this run had never been.
    texteAvantExecution_ = controles_.Etat->SimpleText();
    controles_.Etat->SetSimpleText({});
    Bloquer(true);
    chrono_.start();
    derniereAnnonce_ = std::chrono::milliseconds(0);
    minuterie_.start();
    Annoncer(TexteBouton(controles_.Bouton->text()));
    execution_.Demarrer(procedure, std::move(demande));
}

void FenetreKRV::Bloquer(bool pendantExecution)
{
    const std::initializer_list<QWidget*> saisies {controles_.Entree, controles_.Sortie, controles_.Grille,
                                                   controles_.Securise};
    for (QWidget* saisie : saisies)
        saisie->setEnabled(!pendantExecution);
    // The button stays, to cancel; afterwards it is as it was.
    if (pendantExecution) {
        texteBouton_ = controles_.Bouton->text();
        boutonActif_ = controles_.Bouton->isEnabled();
        controles_.Bouton->setText(QStringLiteral("Annuler"));
        controles_.Bouton->setEnabled(true);
    } else {
        controles_.Bouton->setText(texteBouton_);
        controles_.Bouton->setEnabled(boutonActif_);
    }
}

void FenetreKRV::MontrerProgression()
{
    if (std::chrono::milliseconds(chrono_.elapsed()) < delaiProgression_)
        return;
    const std::uint64_t fait = execution_.Fait();
    const std::uint64_t total = execution_.Total();
    const double secondes = static_cast<double>(chrono_.nsecsElapsed()) / 1e9;
    // A run that waits for another run's lock says so instead.
    const std::string attente = execution_.Attente();
    const std::string texte = attente.empty() ? TexteProgression(operation_.toStdString(), fait, total, secondes)
                                              : attente;
    controles_.Etat->AfficherProgression(Pourcentage(fait, total), QString::fromStdString(texte));
    // Often enough to follow a long run, seldom enough to leave the user
    // time for anything else.
    const std::chrono::milliseconds maintenant(chrono_.elapsed());
    if (maintenant - derniereAnnonce_ >= intervalleAnnonces_) {
        derniereAnnonce_ = maintenant;
        Annoncer(controles_.Etat->accessibleName());
    }
}

void FenetreKRV::ExecutionTerminee()
{
    minuterie_.stop();
    controles_.Etat->MasquerProgression();
    Bloquer(false);
    const FinExecution& fin = execution_.Fin();
    if (!fin.Erreur) {
        // What the run kept, and under which name, after its time.
        std::string texte = MessageTermine(fin.Millisecondes);
        for (const std::string& note : fin.Notes)
            texte += " — " + note;
        controles_.Etat->SetSimpleText(QString::fromStdString(texte));
        AnnoncerEtatEtBouton(controles_.Etat->SimpleText());
        return;
    }
    try {
        std::rethrow_exception(fin.Erreur);
    } catch (const EOperationAnnulee& annulee) {
        // Asked for: no box, the status says it.
        controles_.Etat->SetSimpleText(QString::fromUtf8(annulee.what()));
        AnnoncerEtatEtBouton(controles_.Etat->SimpleText());
    } catch (...) {
        // Any other error goes on to the default error handler. Its box is
        // spoken as it opens, and the button when the box gives the focus
        // back: nothing to announce.
        controles_.Etat->SetSimpleText(texteAvantExecution_);
        throw;
    }
}

void FenetreKRV::AnnoncerEtatEtBouton(const QString& etat)
{
    // A status that already ends its sentence (a note on what a run kept)
    // gets no second full stop.
    const QString fin = etat.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". ");
    Annoncer(etat + fin + TexteBouton(controles_.Bouton->text()));
}

void FenetreKRV::closeEvent(QCloseEvent* evenement)
{
    if (execution_.EnCours()) {
        execution_.Annuler();
        execution_.Attendre();
    }
    Formulaire::closeEvent(evenement);
}

void FenetreKRV::dragEnterEvent(QDragEnterEvent* evenement)
{
    JugerDepot(evenement, !execution_.EnCours());
}

void FenetreKRV::dragMoveEvent(QDragMoveEvent* evenement)
{
    JugerDepot(evenement, !execution_.EnCours());
}

void FenetreKRV::dropEvent(QDropEvent* evenement)
{
    const std::optional<QString> fichier = FichierDepose(evenement->mimeData());
    if (!fichier || execution_.EnCours()) {
        evenement->ignore();
        return;
    }
    OuvrirFichier(*fichier);
    evenement->acceptProposedAction();
}

} // namespace noxkrv
