#pragma once
// A status bar that shows one text across its width. QStatusBar's own
// message is temporary (a hovered widget's status tip replaces it); this text
// stays until the program changes it. During a long task a progress bar and
// its own text take its place; the text comes back when the task ends.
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
    QLabel* texte_;
    QLabel* texteProgression_;
    QProgressBar* progression_;
};

} // namespace noxkrv
