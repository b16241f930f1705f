// SPDX-License-Identifier: MIT
#pragma once
// One countdown per user: two copies of RUNBELL on one store would each
// launch the file at the moment, with their own option texts, while the store
// keeps only one of the schedules.

#include <QLockFile>
#include <memory>

// Takes the user's running lock for as long as the returned object lives.
// When another copy of RUNBELL holds it, says so in a message and gives
// nothing; the caller ends. A lock that cannot be made at all (no usable
// runtime folder) does not keep RUNBELL from starting.
std::unique_ptr<QLockFile> ClaimOnlyCopy();
