// What the face lists of every system share: the merge of the names the system lists into the picker's
// families.

#include "fonts/face_list.h"

#include <algorithm>

namespace fonts::detail {

namespace {

// Outline before Other before Bitmap: the family is marked by the best face it has.
int KindRank(TFaceKind kind) {
    switch (kind) {
    case TFaceKind::Outline:
        return 0;
    case TFaceKind::Other:
        return 1;
    case TFaceKind::Bitmap:
        return 2;
    }
    return 1;
}

} // namespace

std::vector<TFaceEntry> MergeFamilies(std::vector<TListedFamily> listed) {
    // Equal folded names side by side, the spelling first in byte order leading each run.
    std::sort(listed.begin(), listed.end(), [](const TListedFamily& a, const TListedFamily& b) {
        if (int order = a.key.compare(b.key); order != 0) {
            return order < 0;
        }
        return a.name < b.name;
    });
    std::vector<TFaceEntry> faces;
    for (std::size_t i = 0; i < listed.size();) {
        TFaceEntry entry{std::move(listed[i].name), listed[i].kind, listed[i].symbol, listed[i].drawsName};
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
