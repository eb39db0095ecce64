/*
 * Turns "text|pattern|…" filters into Qt name-filter entries, each pattern list joined by spaces
 * in brackets.
 */
#include "platform/widgets/FiltreDialogue.hpp"

namespace noxkrv {

namespace {

QString MotifsQt(const QString& motifs)
{
    QStringList resultat;
    for (const QString& motif : motifs.split(u';', Qt::SkipEmptyParts)) {
        const QString propre = motif.trimmed();
        resultat << (propre == u"*.*" ? QStringLiteral("*") : propre);
    }
    return resultat.join(u' ');
}

} // namespace

QStringList FiltresQt(const QString& filtre)
{
    const QStringList morceaux = filtre.split(u'|');
    QStringList filtres;
    // Reads pairs: "Images|*.png; *.jpg|Tout" gives "Images (*.png *.jpg)"; the trailing "Tout"
    // has no pattern and is skipped.
    for (qsizetype i = 0; i + 1 < morceaux.size(); i += 2)
        filtres << morceaux[i] + QStringLiteral(" (") + MotifsQt(morceaux[i + 1]) + u')';
    return filtres;
}

} // namespace noxkrv
