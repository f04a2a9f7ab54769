// SPDX-License-Identifier: MIT
#include "app/widgets/character_height.h"

#include <QFont>
#include <QFontMetrics>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

// Character heights by pixel size, from 0 up: a hinted sans face's, one that is never small enough,
// one that always is, and a bitmap face with steps.
const std::vector<int> kSans = {0,  2,  3,  4,  5,  6,  7,  9,  9,  10, 11, 13,
                                14, 15, 16, 18, 19, 20, 21, 22, 24, 25, 25, 26};
const std::vector<int> kLarge = {9,  9,  9,  9,  9,  9,  12, 12, 12, 12, 12,
                                 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15};
const std::vector<int> kExact = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
const std::vector<int> kSteps = {0,  0,  0,  0,  0,  0,  0,  0,  13, 13, 13,
                                 13, 13, 13, 16, 16, 16, 16, 23, 23, 23, 23};

// The answer of the plain search: every size from the height down until one fits.
int FromTheTop(int height, const std::vector<int>& heights) {
    int pixels = height;
    for (; pixels > 1; --pixels) {
        if (heights.at(static_cast<std::size_t>(pixels)) <= height) {
            break;
        }
    }
    return std::max(pixels, 2);
}

TEST(CharacterHeight, EveryGuessFindsWhatTheSearchFromTheTopFinds) {
    const std::vector<std::pair<const char*, const std::vector<int>*>> faces = {
        {"sans", &kSans}, {"large", &kLarge}, {"exact", &kExact}, {"steps", &kSteps}};
    for (const auto& face : faces) {
        const std::vector<int>* heights = face.second;
        for (int height = 2; height < 20; ++height) {
            for (int guess = -1; guess < 24; ++guess) {
                std::set<int> measured;
                const int size = app::LargestSizeWithin(height, guess, [&](int pixels) {
                    EXPECT_TRUE(pixels >= 2 && pixels <= height) << pixels;
                    measured.insert(pixels);
                    return heights->at(static_cast<std::size_t>(pixels));
                });
                const std::string where = std::string(face.first) + ", height " + std::to_string(height) +
                                          ", guess " + std::to_string(guess);
                EXPECT_EQ(size, FromTheTop(height, *heights)) << where;
                // Only the sizes between the guess and the answer and the one above it are measured.
                const int from = std::clamp(guess, 2, height);
                EXPECT_LE(measured.size(), static_cast<std::size_t>(std::abs(from - size) + 2)) << where;
            }
        }
    }
}

TEST(CharacterHeight, AGuessNextToTheAnswerMeasuresTwoSizes) {
    int measures = 0;
    const int size = app::LargestSizeWithin(21, 19, [&](int pixels) {
        ++measures;
        return kSans.at(static_cast<std::size_t>(pixels));
    });
    EXPECT_EQ(size, 18);
    EXPECT_EQ(measures, 2);
}

TEST(CharacterHeight, TheFontIsTheLargestWithinTheHeight) {
    for (const int height : {11, 21}) {
        const QFont font = app::FontWithCharacterHeight("MS Sans Serif", height, height);
        EXPECT_LE(QFontMetrics(font).height(), height);
        QFont larger = font;
        larger.setPixelSize(font.pixelSize() + 1);
        EXPECT_GT(QFontMetrics(larger).height(), height) << height;
    }
}

} // namespace
