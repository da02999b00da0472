#include "pilot_layout.h"

#include <gtest/gtest.h>

using namespace pilot_layout;

TEST(PilotLayout, OffsetsOfTheEditedFields) {
    EXPECT_EQ(PilotFileSize, 152076u);
    EXPECT_EQ(missionStatusOffset(1), 44302u);
    EXPECT_EQ(missionStatusOffset(2), 44350u);
    EXPECT_EQ(missionStatusOffset(MissionSlots), 47758u);
    // Rating, rank and medal lie four bytes apart, in that order.
    EXPECT_EQ(RankOffset - RatingOffset, 4u);
    EXPECT_EQ(MedalOffset - RankOffset, 4u);
}

TEST(PilotLayout, TablesHoldTheStoredValuesInOrder) {
    EXPECT_EQ(RankTitles.front(), "Recruit");
    EXPECT_EQ(RankTitles.back(), "General");
    EXPECT_EQ(RatingTitles[24], "Jedi Master");
    for (std::size_t v = 25; v < RatingTitles.size(); ++v)
        EXPECT_EQ(RatingTitles[v], "Reserved Rating");
    EXPECT_EQ(MedalTitles[6], "Kalidor Crescent: Diamond Eyes");
    EXPECT_EQ(MissionTitles[52], "[Battle 7] Phase 4: Death Star Tunnel Run");
    EXPECT_EQ(MissionTitles[53], "[Reserved 1]");
    EXPECT_EQ(MissionTitles[72], "[Reserved 20]");
}

TEST(PilotLayout, ThreeMissionTitlesKeepTheirTrailingSpace) {
    std::vector<int> withSpace;
    for (std::size_t i = 0; i < MissionTitles.size(); ++i) {
        if (MissionTitles[i].back() == ' ') withSpace.push_back(static_cast<int>(i) + 1);
    }
    EXPECT_EQ(withSpace, (std::vector<int>{19, 22, 41}));
    EXPECT_EQ(MissionTitles[18], "[Battle 2] Kill K'Armyn Viraxo ");
}
