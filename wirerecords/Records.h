#pragma once
// Every reply record of the backend.
#include "wirerecords/AccountRecords.h"
#include "wirerecords/DirectRecords.h"
#include "wirerecords/LeaderboardRecords.h"
#include "wirerecords/MatchRecords.h"
#include "wirerecords/MatchmakingRecords.h"
#include "wirerecords/RewardRecords.h"
#include "wirerecords/SpinRecords.h"
#include "wirerecords/VoucherRecords.h"
