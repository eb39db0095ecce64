#include "window/PropositionJeu.hpp"

#include <QAbstractButton>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

#include "platform/Exception.hpp"
#include "platform/widgets/BoiteNomFichier.hpp"
#include "run/TrouverJeu.hpp"

namespace noxkrv {

PropositionJeu::PropositionJeu(BoiteNomFichier* entree, BoiteNomFichier* grille, QAbstractButton* securise,
                               QObject* parent)
    : QObject(parent)
    , entree_(entree)
    , grille_(grille)
    , securise_(securise)
{
    connect(&surveillant_, &QFutureWatcher<Reponse>::finished, this, &PropositionJeu::Recueillir);
    // A grid box that gets a name has no use for the answer: the search
    // stops rather than take a processor from the run that may follow.
    connect(grille_, &BoiteNomFichier::Change, this, [this] {
        if (!grille_->text().isEmpty())
            ++*generation_;
    });
}

PropositionJeu::~PropositionJeu()
{
    ++*generation_;
    for (QFuture<Reponse>& recherche : lancees_)
        recherche.waitForFinished();
}

void PropositionJeu::Chercher()
{
    const unsigned generation = ++*generation_;
    std::erase_if(lancees_, [](const QFuture<Reponse>& f) { return f.isFinished(); });
    if (!grille_->text().isEmpty() || !QFileInfo(entree_->text()).isFile())
        return;
    const std::string entree = entree_->FileName();
    const bool securise = securise_->isChecked();
    lancees_.push_back(QtConcurrent::run([entree, securise, generation, courante = generation_] {
        Reponse reponse {generation, entree, {}};
        // Called between sets and per chunk read: a newer name ends the search.
        const Progression suivi = [&](std::uint64_t, std::uint64_t) {
            if (courante->load(std::memory_order_relaxed) != generation)
                throw EOperationAnnulee();
        };
        try {
            const JeuxDuChiffre jeux = TrouverJeux(entree, {}, securise, suivi);
            // Several sets are one answer only where the file is long enough
            // for each to be right (copies of one set).
            if (jeux.Ouvrent.size() == 1 || (jeux.Certain() && !jeux.Ouvrent.empty()))
                reponse.Grille = jeux.Ouvrent.front();
        } catch (const std::exception&) {
            // No proposal: the run itself will say what is wrong with the file.
        }
        return reponse;
    }));
    surveillant_.setFuture(lancees_.back());
}

void PropositionJeu::Recueillir()
{
    const Reponse reponse = surveillant_.result();
    if (reponse.Generation != generation_->load() || reponse.Entree != entree_->FileName())
        return;
    if (reponse.Grille.empty() || !grille_->text().isEmpty())
        return;
    grille_->SetFileName(reponse.Grille);
    emit Propose();
}

} // namespace noxkrv
