#include "platform/widgets/Accessibilite.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <mutex>

#include "platform/widgets/Formulaire.hpp"

namespace noxkrv {

namespace {

// Our windows, as windows: their title is their name, and what lies in them
// (the status bar first) is found under a frame.
class InterfaceFenetre : public QAccessibleWidget {
public:
    explicit InterfaceFenetre(QWidget* fenetre)
        : QAccessibleWidget(fenetre, QAccessible::Window)
    {
    }
};

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// The announcer as a notification named after the text it announces.
class InterfaceAnnonce : public QAccessibleWidget {
public:
    explicit InterfaceAnnonce(Annonceur* annonceur)
        : QAccessibleWidget(annonceur, QAccessible::Notification)
    {
    }

    QString text(QAccessible::Text quoi) const override
    {
        if (quoi == QAccessible::Name)
            return static_cast<const Annonceur*>(object())->Texte();
        return QAccessibleWidget::text(quoi);
    }
};
#endif

QAccessibleInterface* Fabrique(const QString&, QObject* objet)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    if (auto* annonceur = qobject_cast<Annonceur*>(objet))
        return new InterfaceAnnonce(annonceur);
#endif
    auto* formulaire = dynamic_cast<Formulaire*>(objet);
    if (formulaire && formulaire->isWindow())
        return new InterfaceFenetre(formulaire);
    return nullptr;
}

} // namespace

void InstallerAccessibilite()
{
    static std::once_flag fait;
    std::call_once(fait, [] { QAccessible::installFactory(Fabrique); });
}

Annonceur::Annonceur(QWidget* fenetre)
    : QWidget(fenetre)
{
    setObjectName(QStringLiteral("Annonce"));
    // Never drawn, never reached by Tab or the mouse: only heard.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void Annonceur::Annoncer(const QString& texte)
{
    texte_ = texte;
    if (!QAccessible::isActive())
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent evenement(window(), texte);
    QAccessible::updateAccessibility(&evenement);
#else
    // Shown, for whoever listens: the notification is spoken each time.
    QAccessibleEvent evenement(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&evenement);
#endif
}

} // namespace noxkrv
