#pragma once
// A check box whose text wraps over as many lines as its box needs, the box
// standing at the left, centred on the text's height. A plain QCheckBox keeps
// its text on one line.
#include <QCheckBox>

namespace noxkrv {

class CaseACocherMultiligne : public QCheckBox {
public:
    explicit CaseACocherMultiligne(const QString& texte, QWidget* parent = nullptr);

    // Where the text is drawn, right of the box, over the control's height.
    QRect RectTexte() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* evenement) override;
    bool hitButton(const QPoint& point) const override;

private:
    QRect RectIndicateur() const;
};

} // namespace noxkrv
