#pragma once
// A status bar that shows one text across its width. QStatusBar's own
// message is temporary (a hovered widget's status tip replaces it); this text
// stays until the program changes it. During a long task a progress bar and
// its own text take its place; the text comes back when the task ends.
//
// For screen readers the bar is named after the text it shows, whichever it
// is, and tells each change of it, as Qt's own status bar does with its
// message: that is what a screen reader reads and announces.
#include <QStatusBar>

class QLabel;
class QProgressBar;

namespace noxkrv {

class BarreEtat : public QStatusBar {
public:
    explicit BarreEtat(QWidget* parent = nullptr);

    QString SimpleText() const;
    void SetSimpleText(const QString& texte);

    // `pourcentage` from 0 to 100, or negative when the end is unknown.
    void AfficherProgression(int pourcentage, const QString& texte);
    void MasquerProgression();
    bool ProgressionVisible() const;

private:
    // Names the bar after the text now shown and tells a change.
    void AnnoncerTexteAffiche();

    QLabel* texte_;
    QLabel* texteProgression_;
    QProgressBar* progression_;
};

} // namespace noxkrv
