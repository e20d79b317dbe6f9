#pragma once
// Each endpoint group adds its routes; RegisterAll adds every one of them.
#include "http/Router.h"

#include <string>

namespace DevBackend {

void RegisterAuthEndpoints(Router& router);         // sign-in, referral, push tokens
void RegisterProfileEndpoints(Router& router);      // profile, version configuration
void RegisterSpinEndpoints(Router& router);         // spin wheel and its credits
void RegisterRewardEndpoints(Router& router);       // gift ads, conversion, prizes
void RegisterTransactionEndpoints(Router& router);  // transaction history
void RegisterVoucherEndpoints(Router& router, const std::string& publicUrl);  // catalogue, orders, logos
void RegisterLeaderboardEndpoints(Router& router);  // boards, rank, prize pool, rules
void RegisterMatchEndpoints(Router& router);        // store-mode matches and results
void RegisterContestEndpoints(Router& router);      // hosted contests
void RegisterMatchmakingEndpoints(Router& router);  // the backend's own quick matches and friends rooms
void RegisterTestRootEndpoints(Router& router);     // the direct requests of the test root
void RegisterRecordEndpoints(Router& router);       // the room server's match records

inline void RegisterAllEndpoints(Router& router, const std::string& publicUrl) {
  RegisterAuthEndpoints(router);
  RegisterProfileEndpoints(router);
  RegisterSpinEndpoints(router);
  RegisterRewardEndpoints(router);
  RegisterTransactionEndpoints(router);
  RegisterVoucherEndpoints(router, publicUrl);
  RegisterLeaderboardEndpoints(router);
  RegisterMatchEndpoints(router);
  RegisterContestEndpoints(router);
  RegisterMatchmakingEndpoints(router);
  RegisterTestRootEndpoints(router);
  RegisterRecordEndpoints(router);
}

}  // namespace DevBackend
