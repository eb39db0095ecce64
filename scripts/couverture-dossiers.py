#!/usr/bin/env python3
"""Line and branch coverage per folder of src/, from gcovr's JSON summary.

A folder counts the files directly in it (src/platform and
src/platform/widgets are two lines), so that each line of the table is one
part of the system.
"""
import json
import os
import sys


def pourcent(fait, total):
    return f"{100.0 * fait / total:5.1f} %" if total else "    - "


def main(chemin):
    with open(chemin, encoding="utf-8") as f:
        resume = json.load(f)
    dossiers = {}
    for fichier in resume["files"]:
        dossier = os.path.dirname(fichier["filename"])
        d = dossiers.setdefault(dossier, [0, 0, 0, 0])
        d[0] += fichier["line_covered"]
        d[1] += fichier["line_total"]
        d[2] += fichier["branch_covered"]
        d[3] += fichier["branch_total"]
    print(f"{'dossier':<22} {'lignes':>18} {'branches':>18}")
    total = [0, 0, 0, 0]
    for dossier in sorted(dossiers):
        d = dossiers[dossier]
        total = [a + b for a, b in zip(total, d)]
        print(f"{dossier:<22} {pourcent(d[0], d[1])} {d[0]:>5}/{d[1]:<5} {pourcent(d[2], d[3])} {d[2]:>5}/{d[3]:<5}")
    print(f"{'src (tout)':<22} {pourcent(total[0], total[1])} {total[0]:>5}/{total[1]:<5} "
          f"{pourcent(total[2], total[3])} {total[2]:>5}/{total[3]:<5}")


if __name__ == "__main__":
    main(sys.argv[1])
