#pragma once
// A status bar that shows one text across its width. QStatusBar's own
// message is temporary (a hovered widget's status tip replaces it); this text
// stays until the program changes it.
#include <QStatusBar>

class QLabel;

namespace noxkrv {

class BarreEtat : public QStatusBar {
public:
    explicit BarreEtat(QWidget* parent = nullptr);

    QString SimpleText() const;
    void SetSimpleText(const QString& texte);

private:
    QLabel* texte_;
};

} // namespace noxkrv
