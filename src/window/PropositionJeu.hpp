#pragma once
// The decryption window's guess of the grid set. When the input box names an
// existing file and the grid box is empty, the sets in that file's folder are
// tried in the background (see TrouverJeu), and the one that decrypts the
// file goes into the grid box, where the user can change it like any name.
// Typing is never held up: each change of the input box drops the search for
// the name before it, an answer for a name that the input box no longer
// holds is thrown away, and a grid box that the user has filled meanwhile is
// left as it is (and the search stopped). Nothing is proposed when the
// answer is not one set.
#include <QFutureWatcher>
#include <QObject>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;

namespace noxkrv {

class BoiteNomFichier;

class PropositionJeu : public QObject {
    Q_OBJECT

public:
    // `securise`: the secure-mode check box, whose state the search takes.
    PropositionJeu(BoiteNomFichier* entree, BoiteNomFichier* grille, QAbstractButton* securise,
                   QObject* parent = nullptr);
    // Searches still going are stopped and waited for.
    ~PropositionJeu() override;

    // Searches for the set of the file that the input box names now.
    void Chercher();

signals:
    // The grid box has just been given the set found.
    void Propose();

private:
    struct Reponse {
        unsigned Generation = 0;
        std::string Entree; // the input box's name the search was for
        std::string Grille; // the set's grid file, empty when none or not one
    };

    void Recueillir();

    BoiteNomFichier* const entree_;
    BoiteNomFichier* const grille_;
    QAbstractButton* const securise_;
    // Bumped by every change: a search that sees another number stops.
    const std::shared_ptr<std::atomic<unsigned>> generation_ = std::make_shared<std::atomic<unsigned>>(0);
    QFutureWatcher<Reponse> surveillant_;   // the latest search only
    std::vector<QFuture<Reponse>> lancees_; // those that may still run
};

} // namespace noxkrv
