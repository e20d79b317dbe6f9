#pragma once
// How one transaction reads on the history list.
#include <string>

#include "wirerecords/DateTime.h"

namespace Com::Zorvani::Pavrelo::TransactionText {

// The reason's name with spaces for underscores ("SPIN WHEEL"); a value the game does not
// know reads "Transaction".
std::string TypeLabel(int transactionType);
// The time at UTC+5:30 on a 12-hour clock without AM/PM, then the date:
// "03:45, 18/12/2023".
std::string Time(const DateTime& transactionDate);

}  // namespace Com::Zorvani::Pavrelo::TransactionText
