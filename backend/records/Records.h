#pragma once
// Every reply record of the backend.
#include "backend/records/AccountRecords.h"
#include "backend/records/DirectRecords.h"
#include "backend/records/LeaderboardRecords.h"
#include "backend/records/MatchRecords.h"
#include "backend/records/RewardRecords.h"
#include "backend/records/SpinRecords.h"
#include "backend/records/VoucherRecords.h"
