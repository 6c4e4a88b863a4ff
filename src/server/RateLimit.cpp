// SPDX-License-Identifier: MIT
// Token buckets, one an address, under one lock: a request costs a map look-up.
#include "server/RateLimit.h"

#include <algorithm>
#include <cmath>

namespace zyzy {

void RateLimit::refill(Bucket& bucket, Clock::time_point now) const {
    const double minutes =
        std::chrono::duration<double, std::ratio<60>>(now - bucket.filled).count();
    // Tokens accrue only when a bucket is looked at: at 10 a minute, 6 seconds add 1, never past
    // burst_.
    bucket.tokens = std::min(burst_, bucket.tokens + minutes * perMinute_);
    bucket.filled = now;
}

// Dropping a full bucket loses nothing, since take() starts an unknown address at burst_. The
// caller holds mutex_.
void RateLimit::forgetFullBuckets(Clock::time_point now) {
    for (auto entry = buckets_.begin(); entry != buckets_.end();) {
        refill(entry->second, now);
        entry = entry->second.tokens >= burst_ ? buckets_.erase(entry) : std::next(entry);
    }
}

int RateLimit::take(const std::string& address, Clock::time_point now) {
    // Also keeps the division at the end from meeting a zero rate.
    if (perMinute_ <= 0) return 0;
    std::lock_guard lock(mutex_);
    auto found = buckets_.find(address);
    if (found == buckets_.end()) {
        // If no bucket is full, the map still grows past the limit.
        if (buckets_.size() >= kMostAddresses) forgetFullBuckets(now);
        found = buckets_.emplace(address, Bucket{burst_, now}).first;
    }
    Bucket& bucket = found->second;
    refill(bucket, now);
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return 0;
    }
    // With 0.25 tokens at 10 a minute, 0.75 * 60 / 10 = 4.5, rounded up to 5 seconds.
    return std::max(1, static_cast<int>(std::ceil((1 - bucket.tokens) * 60 / perMinute_)));
}

}  // namespace zyzy
