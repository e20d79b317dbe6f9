#pragma once
// Every endpoint of the backend.
#include "backend/endpoints/AccountEndpoints.h"
#include "backend/endpoints/GameResultZVAPI.h"
#include "backend/endpoints/LeaderboardEndpoints.h"
#include "backend/endpoints/MatchEndpoints.h"
#include "backend/endpoints/RewardEndpoints.h"
