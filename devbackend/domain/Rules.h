#pragma once
// The fixed game economy of the reference backend (docs/backend.md explains each).
#include <array>
#include <cstdint>

namespace DevBackend::Rules {

constexpr int64_t JoiningBonus = 1000;   // coins for a new guest account
constexpr int64_t ReferralBonus = 1000;  // coins for the player who enters a friend's code
constexpr int64_t ReferrerBonus = 500;   // coins for the owner of that code
constexpr size_t ReferralCodeLength = 10;

constexpr int64_t CoinsPerGamerCash = 100;  // conversion rate, whole hundreds only

constexpr int FreeSpinsPerDay = 1;
constexpr int AdSpinsPerDay = 3;
constexpr std::array<int64_t, 8> SpinSegments = {10, 25, 50, 75, 100, 150, 250, 500};
constexpr std::array<uint32_t, 8> SpinWeights = {24, 20, 18, 14, 10, 7, 5, 2};

constexpr int GiftAdsPerDay = 5;
constexpr std::array<int64_t, 5> GiftPrizes = {10, 20, 30, 40, 50};

constexpr int64_t WinXp = 50;
constexpr int64_t LossXp = 10;

constexpr int64_t MaxVoucherQuantity = 10;
constexpr int64_t LeaderboardFirstPage = 30;  // rows of page 0; later pages continue after it
constexpr int64_t MaxPageSize = 100;

}  // namespace DevBackend::Rules
