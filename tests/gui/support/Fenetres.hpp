#pragma once
// Either window by name, for tests that run the same checks on both.
#include <QString>
#include <QWidget>
#include <memory>

#include "decrypt/UKRVDechiffre.hpp"
#include "encrypt/UKRVChiffre.hpp"

namespace noxkrv::test {

// "chiffrement" or "dechiffrement".
inline std::unique_ptr<QWidget> CreerFenetre(const QString& quelle)
{
    if (quelle == u"chiffrement")
        return std::make_unique<UKRVChiffre::TForm1>();
    return std::make_unique<UKRVDechiffre::TForm1>();
}

} // namespace noxkrv::test
