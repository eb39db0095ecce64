/*
 * Builds the status bar's progress text. Pourcentage turns the counters into a share, or -1 when
 * the size is unknown. TexteProgression joins with dashes the share (or the megabytes read), the
 * speed and the time left.
 */
#include "window/TexteProgression.hpp"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace noxkrv {

namespace {

QString Megaoctets(double octets)
{
    QLocale francais(QLocale::French);
    francais.setNumberOptions(QLocale::OmitGroupSeparator);
    // For example, 38 500 000 bytes gives "38,5".
    return francais.toString(octets / 1e6, 'f', 1);
}

QString Duree(double secondes)
{
    const auto s = static_cast<long long>(std::llround(secondes));
    if (s < 60)
        return QStringLiteral("%1 s").arg(s);
    if (s < 3600)
        return QStringLiteral("%1 min %2 s").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
    // Past an hour the seconds are dropped: 3725 s gives "1 h 02 min".
    return QStringLiteral("%1 h %2 min").arg(s / 3600).arg(s / 60 % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

int Pourcentage(std::uint64_t fait, std::uint64_t total)
{
    if (total == 0)
        return -1;
    // Capped so that a run reading past its announced size shows 100: 150 of 100 gives 100, not
    // 150.
    return static_cast<int>(std::min(fait, total) * 100 / total);
}

QString TexteProgression(const QString& operation, std::uint64_t fait, std::uint64_t total, double secondes)
{
    const int pourcentage = Pourcentage(fait, total);
    QStringList morceaux;
    morceaux << operation + QStringLiteral(" : ")
                    + (pourcentage < 0 ? Megaoctets(static_cast<double>(fait)) + QStringLiteral(" Mo")
                                       : QStringLiteral("%1 %").arg(pourcentage));
    const double vitesse = secondes > 0 ? static_cast<double>(fait) / secondes : 0; // bytes per second
    if (vitesse > 0) {
        morceaux << Megaoctets(vitesse) + QStringLiteral(" Mo/s");
        // fait <= total keeps the unsigned subtraction from wrapping; past the total, no time left
        // is shown.
        if (pourcentage >= 0 && fait <= total)
            morceaux << QStringLiteral("reste ") + Duree(static_cast<double>(total - fait) / vitesse);
    }
    return morceaux.join(QStringLiteral(" — "));
}

} // namespace noxkrv
