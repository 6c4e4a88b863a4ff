// SPDX-License-Identifier: MIT
// A per-address rate limit: each address has a bucket of `burst` requests that refills at
// `perMinute`; a request that finds it empty is refused.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zyzy {

class RateLimit {
public:
    using Clock = std::chrono::steady_clock;
    // The most addresses remembered; past it the buckets that have refilled are forgotten.
    static constexpr std::size_t kMostAddresses = 100000;

    // perMinute 0: no limit.
    RateLimit(double perMinute, double burst) : perMinute_(perMinute), burst_(burst) {}

    // Takes one request from the address's bucket: 0 when it may go, else the seconds (at
    // least 1) until the bucket holds a request again.
    int take(const std::string& address, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point filled;
    };
    void refill(Bucket& bucket, Clock::time_point now) const;
    void forgetFullBuckets(Clock::time_point now);

    double perMinute_;
    double burst_;
    std::unordered_map<std::string, Bucket> buckets_;
    std::mutex mutex_;
};

}  // namespace zyzy
