#include "platform/widgets/BoiteNomFichier.hpp"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QStyle>
#include <QTreeView>

#include "platform/widgets/Depot.hpp"
#include "platform/widgets/FiltreDialogue.hpp"
#include "platform/widgets/PlacementEcran.hpp"

namespace noxkrv {

namespace {

BoiteNomFichier::RepondeurDialogue& Repondeur()
{
    static BoiteNomFichier::RepondeurDialogue repondeur;
    return repondeur;
}

// The folder of the file `nom` names, when the name is not empty and that
// folder exists; empty otherwise.
QString DossierExistant(const QString& nom)
{
    if (nom.isEmpty())
        return {};
    const QFileInfo fichier(nom);
    return fichier.absoluteDir().exists() ? fichier.absolutePath() : QString();
}

const QString raccourciParcourir = QStringLiteral("Alt+Bas pour parcourir");

// The list's columns of size, type and date as wide as what they show, their
// titles included ("Dernière modification" and "256 octets" were cut); the
// name takes the rest, and the list scrolls sideways where the dialog is too
// narrow for all.
void ElargirColonnes(QFileDialog& dialogue)
{
    auto* liste = dialogue.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!liste)
        return; // not Qt's own dialog
    QHeaderView* entete = liste->header();
    entete->setStretchLastSection(false);
    entete->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int colonne = 1; colonne < entete->count(); ++colonne)
        entete->setSectionResizeMode(colonne, QHeaderView::ResizeToContents);
}

QString AfficherDialogue(QFileDialog& dialogue)
{
    if (dialogue.exec() != QDialog::Accepted)
        return {};
    return dialogue.selectedFiles().value(0);
}

} // namespace

BoiteNomFichier::BoiteNomFichier(QWidget* parent)
    : QLineEdit(parent)
    , parcourir_(addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition))
{
    parcourir_->setObjectName(QStringLiteral("Parcourir"));
    parcourir_->setText(QStringLiteral("Parcourir…"));
    parcourir_->setToolTip(QStringLiteral("Parcourir… (Alt+Bas)"));
    connect(parcourir_, &QAction::triggered, this, &BoiteNomFichier::Parcourir);
    connect(this, &QLineEdit::textChanged, this, &BoiteNomFichier::Change);
    SetDescription({});
    // A line edit tells its caret's first place when it first gets the
    // focus, just before the focus itself; a screen reader takes that for
    // a silent move into the box and then passes over the focus: the first
    // Tab into an empty box said nothing. Placed now, the caret has nothing
    // left to tell then.
    setCursorPosition(0);
}

void BoiteNomFichier::SetDescription(const QString& description)
{
    if (description.isEmpty())
        setAccessibleDescription(raccourciParcourir);
    else if (description.endsWith(u'.'))
        setAccessibleDescription(description + u' ' + raccourciParcourir);
    else
        setAccessibleDescription(description + QStringLiteral(". ") + raccourciParcourir);
}

std::string BoiteNomFichier::FileName() const
{
    return QFile::encodeName(text()).toStdString();
}

void BoiteNomFichier::SetFileName(const std::string& nom)
{
    setText(QFile::decodeName(QByteArray::fromStdString(nom)));
}

void BoiteNomFichier::SetEtiquette(QLabel* etiquette)
{
    etiquette->setBuddy(this);
    // The button shows its icon only: the text is what it is called.
    parcourir_->setText(QStringLiteral("Parcourir : ") + etiquette->text());
}

void BoiteNomFichier::RepondreAuxDialogues(RepondeurDialogue repondeur)
{
    Repondeur() = std::move(repondeur);
}

void BoiteNomFichier::Parcourir()
{
    QFileDialog dialogue(this);
    ConfigurerDialogue(dialogue);
    const QString choisi = Repondeur() ? Repondeur()(dialogue) : AfficherDialogue(dialogue);
    if (!choisi.isEmpty())
        setText(QDir::toNativeSeparators(choisi));
}

void BoiteNomFichier::ConfigurerDialogue(QFileDialog& dialogue) const
{
    dialogue.setWindowTitle(QStringLiteral("Ouvrir"));
    dialogue.setAcceptMode(QFileDialog::AcceptOpen);
    dialogue.setFileMode((options_ & ofFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialogue.setOption(QFileDialog::HideNameFilterDetails);
    dialogue.setNameFilters(FiltresQt(filtre_));
    dialogue.setDefaultSuffix(extensionParDefaut_);
    ElargirColonnes(dialogue);
    TenirDansEcran(dialogue, screen());

    // The dialog opens on the name already in the box when its folder exists,
    // otherwise beside the neighbour box's file, otherwise on the initial
    // folder.
    if (const QString dossier = DossierExistant(text()); !dossier.isEmpty()) {
        dialogue.setDirectory(dossier);
        dialogue.selectFile(QFileInfo(text()).fileName());
        return;
    }
    const QString voisin = voisine_ && text().isEmpty() ? DossierExistant(voisine_->text()) : QString();
    dialogue.setDirectory(voisin.isEmpty() ? dossierInitial_ : voisin);
}

void BoiteNomFichier::keyPressEvent(QKeyEvent* evenement)
{
    if (evenement->key() == Qt::Key_Down && evenement->modifiers() == Qt::AltModifier) {
        Parcourir();
        return;
    }
    QLineEdit::keyPressEvent(evenement);
}

void BoiteNomFichier::dragEnterEvent(QDragEnterEvent* evenement)
{
    if (!evenement->mimeData()->hasUrls())
        return QLineEdit::dragEnterEvent(evenement);
    JugerDepot(evenement);
}

void BoiteNomFichier::dragMoveEvent(QDragMoveEvent* evenement)
{
    if (!evenement->mimeData()->hasUrls())
        return QLineEdit::dragMoveEvent(evenement);
    JugerDepot(evenement);
}

void BoiteNomFichier::dropEvent(QDropEvent* evenement)
{
    if (!evenement->mimeData()->hasUrls())
        return QLineEdit::dropEvent(evenement);
    const std::optional<QString> fichier = FichierDepose(evenement->mimeData());
    if (!fichier) {
        evenement->ignore();
        return;
    }
    setText(*fichier);
    evenement->acceptProposedAction();
}

} // namespace noxkrv
