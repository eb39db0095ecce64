#include "platform/widgets/BoiteNomFichier.hpp"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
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

// Every column of the list as wide as what it shows, its title included: the
// name first of all, whole, since a grid set and its backups ("DEBUT.KGL",
// "DEBUT.~1~.KGL") differ only in the middle of the name, which an elided
// name hides. Qt stretched the name over what the size, type and date
// columns left, down to "DE…GL" on a small screen; now the list scrolls
// sideways instead where the dialog is too narrow for all.
void ElargirColonnes(QFileDialog& dialogue)
{
    auto* liste = dialogue.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!liste)
        return; // not Qt's own dialog
    QHeaderView* entete = liste->header();
    entete->setStretchLastSection(false);
    entete->setSectionResizeMode(QHeaderView::ResizeToContents);
}

// Qt's file list formats sizes and dates in the system's locale, whatever
// the application's: "256 bytes", "18 Dec 2026" under the usual C locale of
// a service or a minimal system. The dialog speaks French like the rest of
// the window, so its sizes and dates are reformatted here in its own locale,
// from the file's figures. What a screen reader reads of the list is these
// texts too.
class ListeFichiersLocale : public QIdentityProxyModel {
public:
    ListeFichiersLocale(QFileSystemModel* fichiers, QLocale langue, QObject* parent)
        : QIdentityProxyModel(parent)
        , fichiers_(fichiers)
        , langue_(std::move(langue))
    {
        setSourceModel(fichiers);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const QVariant texte = QIdentityProxyModel::data(index, role);
        // An empty text is a folder's size, or a file not yet read.
        if (role != Qt::DisplayRole || texte.toString().isEmpty())
            return texte;
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case colonneTaille: return langue_.formattedDataSize(fichiers_->size(source));
        case colonneDate: return langue_.toString(fichiers_->lastModified(source), formatDate);
        default: return texte;
        }
    }

private:
    // The columns of QFileSystemModel.
    static constexpr int colonneTaille = 1;
    static constexpr int colonneDate = 3;
    // Qt's own short form in the C locale ("18 Dec 2026 02:47:17"), less
    // the seconds: "18 déc. 2026 02:47".
    static constexpr QStringView formatDate = u"d MMM yyyy HH:mm";

    QFileSystemModel* fichiers_;
    QLocale langue_;
};

void ParlerLangueDialogue(QFileDialog& dialogue)
{
    dialogue.setLocale(QLocale(QLocale::French, QLocale::France));
    auto* fichiers = dialogue.findChild<QFileSystemModel*>();
    if (!fichiers)
        return; // not Qt's own dialog
    // The dialog takes the proxy as its own.
    dialogue.setProxyModel(new ListeFichiersLocale(fichiers, dialogue.locale(), &dialogue));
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
    // A line edit given its own text again still tells a screen reader that
    // the whole text was deleted and inserted: a window proposing a name at
    // each key typed elsewhere had its box read out at each key, unchanged.
    const QString texte = QFile::decodeName(QByteArray::fromStdString(nom));
    if (texte != text())
        setText(texte);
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
    ParlerLangueDialogue(dialogue);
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
