#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into corpus/<target>/.

The seeds are committed; this script says how they were made and makes them
again. Each seed follows the layout its target reads (see commun/JeuFuzz.cpp
and the targets): little-endian words, a seed for the generator, then the
bytes of the case. Inputs the fuzzers found and that were mended are kept in
the same folders under names that say what they caught.
"""
import os
import struct

ICI = os.path.dirname(os.path.abspath(__file__))


def ecrire(cible, nom, octets):
    dossier = os.path.join(ICI, "corpus", cible)
    os.makedirs(dossier, exist_ok=True)
    with open(os.path.join(dossier, nom), "wb") as f:
        f.write(bytes(octets))


def mot(v):
    return struct.pack("<H", v)


def entier(v):
    return struct.pack("<I", v)


def table(octets):
    """A table file taken from the input: its length, then its bytes."""
    return mot(len(octets)) + bytes(octets)


TEXTE = "Le chiffre à grille : 16 × 16 cases, un bloc par octet.\n".encode("utf-8")

# Records with any bytes: Sens 2 (cell 0), Ligne and Debut past 15,
# Longueur 0 and 255.
KPR_SAUVAGE = bytes([2, 0, 0, 0, 3, 14, 255, 1, 3, 14, 0, 200, 250, 0] * 128)


def semences_grille():
    # options (bit 0 secure, bit 1 switched), modes (bits 0-1 grid, bit 2
    # raw .KEC, bit 3 raw .KPR, high nibble a missing file), generator seed.
    ecrire("grille", "jeu-reel", b"\x00\x00" + entier(1) + TEXTE)
    ecrire("grille", "jeu-reel-securise-bascule", b"\x03\x00" + entier(2) + TEXTE * 8)
    ecrire("grille", "tables-sauvages", b"\x01\x0c" + entier(3) + table([0] * 256) + table(KPR_SAUVAGE) + TEXTE)
    ecrire("grille", "grille-coupee-100", b"\x00\x01" + entier(4) + mot(100))
    ecrire("grille", "grille-10000-octets", b"\x00\x01" + entier(5) + mot(10000) + bytes(range(256)) * 40 + TEXTE)
    ecrire("grille", "grille-endommagee", b"\x00\x02" + entier(6) + b"\x02\x10\x03\x20\x03" + TEXTE)
    ecrire("grille", "fichiers-vides", b"\x00\x0f" + entier(7) + mot(0) + mot(0) + mot(0) + TEXTE)
    ecrire("grille", "echange-10-octets", b"\x00\x04" + entier(8) + table(range(10)) + TEXTE)
    for absent, nom in ((0x10, "sans-grille"), (0x20, "sans-echange"), (0x30, "sans-permutations")):
        ecrire("grille", nom, bytes([0, absent]) + entier(9) + TEXTE)


def semences_dechiffre():
    # options (bit 0 secure, bits 1-2: 0 any stream, 1 intact, 2 cut,
    # 3 damaged), modes (bits 0-1 both set: the set whose grid never moves,
    # bit 2 raw .KEC, bit 3 raw .KPR), generator seed,
    # engines' seed, then the stream, or the cut, the edits and the plain bytes.
    ecrire("dechiffre", "flux-nul", b"\x00\x00" + entier(1) + entier(11) + bytes(16))
    ecrire("dechiffre", "flux-quelconque", b"\x01\x00" + entier(2) + entier(12) + bytes(range(0, 256, 7)))
    ecrire("dechiffre", "intact", b"\x02\x00" + entier(3) + entier(13) + mot(0) + b"\x00" + TEXTE)
    ecrire("dechiffre", "intact-securise", b"\x03\x00" + entier(4) + entier(14) + mot(0) + b"\x00" + TEXTE)
    ecrire("dechiffre", "coupe", b"\x04\x00" + entier(5) + entier(15) + mot(51) + b"\x00" + TEXTE)
    ecrire("dechiffre", "endommage", b"\x06\x00" + entier(6) + entier(16) + mot(0) + b"\x02" + b"\x20\x00\x07\x30\x00\x00" + TEXTE)
    ecrire("dechiffre", "tables-sauvages", b"\x02\x0c" + entier(7) + table([0] * 256) + table(KPR_SAUVAGE)
           + entier(17) + mot(0) + b"\x00" + TEXTE)
    # The set whose grid never moves (modes 3): the stream is cell positions,
    # here one block of each kind as the encoder writes them for cell 0.
    ecrire("dechiffre", "inerte-cinq-formes", b"\x00\x03" + entier(9) + entier(19)
           + b"\x01\x10" + b"\x01\x02\x10\x20" + b"\x01\x0f" + b"\x01\x02\x0e\x0f" + b"\x00\x01\x02")
    # Short tables leave entries of the engine's own random set in place:
    # every engine of a case must start from the same draws (found by
    # fuzzing: the target's engines had not).
    ecrire("dechiffre", "tables-courtes", b"\x02\x0c" + entier(8) + table(range(10)) + table(range(20))
           + entier(18) + mot(0) + b"\x00" + TEXTE)


def semences_aller_retour():
    # options (bit 0 secure encryption, bit 1 secure decryption), modes,
    # generator seed, encoder seed, plain bytes.
    ecrire("aller-retour", "vide", b"\x00\x00" + entier(1) + entier(2))
    ecrire("aller-retour", "texte", b"\x00\x00" + entier(3) + entier(4) + TEXTE)
    ecrire("aller-retour", "texte-securise", b"\x03\x00" + entier(5) + entier(6) + TEXTE)
    ecrire("aller-retour", "tables-sauvages", b"\x01\x0c" + entier(9) + table(range(255, -1, -1))
           + table(KPR_SAUVAGE) + entier(10) + bytes(range(256)))
    ecrire("aller-retour", "inerte", b"\x00\x03" + entier(13) + entier(14) + TEXTE)
    ecrire("aller-retour", "tables-courtes", b"\x00\x0c" + entier(11) + table(range(10)) + table(range(20))
           + entier(12) + TEXTE)


if __name__ == "__main__":
    semences_grille()
    semences_dechiffre()
    semences_aller_retour()
