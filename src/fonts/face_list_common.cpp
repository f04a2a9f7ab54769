// SPDX-License-Identifier: MIT
// What the face lists of every system share: the merge of the names the system lists into the picker's
// families.

#include "fonts/face_list.h"

#include <algorithm>

namespace fonts::detail {

namespace {

// Outline before Other before Bitmap: the family is marked by the best face it has.
int KindRank(FaceKind kind) {
    switch (kind) {
    case FaceKind::Outline:
        return 0;
    case FaceKind::Other:
        return 1;
    case FaceKind::Bitmap:
        return 2;
    }
    return 1;
}

} // namespace

std::vector<FaceEntry> MergeFamilies(std::vector<ListedFamily> listed) {
    // Equal folded names side by side, the spelling first in byte order leading each run.
    std::sort(listed.begin(), listed.end(), [](const ListedFamily& a, const ListedFamily& b) {
        if (int order = a.key.compare(b.key); order != 0) {
            return order < 0;
        }
        return a.name < b.name;
    });
    std::vector<FaceEntry> faces;
    for (std::size_t i = 0; i < listed.size();) {
        FaceEntry entry{std::move(listed[i].name), listed[i].kind, listed[i].symbol, listed[i].drawsName};
        std::size_t j = i + 1;
        for (; j < listed.size() && listed[j].key == listed[i].key; ++j) {
            if (KindRank(listed[j].kind) < KindRank(entry.kind)) {
                entry.kind = listed[j].kind;
            }
            entry.symbol = entry.symbol || listed[j].symbol;
            entry.drawsOwnName = entry.drawsOwnName && listed[j].drawsName;
        }
        faces.push_back(std::move(entry));
        i = j;
    }
    return faces;
}

} // namespace fonts::detail
