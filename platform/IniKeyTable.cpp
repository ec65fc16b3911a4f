/*
 * Finds where a key of the text read was set, given its section number and its name in any ASCII
 * case. The constructor hashes each KeyPlace and sorts their indices by bucket in one counting
 * pass, so each bucket is a contiguous run of `byBucket_` bounded by `bucketStarts_`. Find then
 * hashes the name the same way and checks only that run.
 */
#include "IniKeyTable.h"

#include <algorithm>
#include <numeric>

namespace baslink::ini {
namespace {

// FNV-1a over the section and the lower-case name.
std::uint32_t Hash(std::uint32_t section, std::string_view name) {
    std::uint64_t hash = 0xcbf29ce484222325u ^ section;
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(LowerAscii(c))) * 0x100000001b3u;
    }
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

std::string_view Name(std::string_view text, const KeyPlace& key) {
    return text.substr(key.nameBegin, key.nameLength);
}

}  // namespace

KeyTable::KeyTable(std::string_view text, std::vector<KeyPlace> keys) : keys_(std::move(keys)) {
    hashes_.reserve(keys_.size());
    for (const KeyPlace& key : keys_) {
        hashes_.push_back(Hash(key.section, Name(text, key)));
    }
    // About four keys a bucket.
    std::size_t buckets = 1;
    // Doubles until there are at most four keys per bucket: 9 keys go 1, 2, 4, giving 4 buckets
    // and mask 3.
    while (4 * buckets < keys_.size()) {
        buckets *= 2;
    }
    bucketMask_ = static_cast<std::uint32_t>(buckets - 1);
    bucketStarts_.assign(buckets + 1, 0);
    for (std::uint32_t hash : hashes_) {
        // Counts land one slot late, so the running sum turns slot b into the start of bucket b.
        ++bucketStarts_[(hash & bucketMask_) + 1];
    }
    std::partial_sum(bucketStarts_.begin(), bucketStarts_.end(), bucketStarts_.begin());
    std::vector<std::uint32_t> next(bucketStarts_.begin(), bucketStarts_.end() - 1);
    byBucket_.resize(keys_.size());
    // Keys keep their text order within a bucket, so Find meets the first of repeated keys first.
    for (std::uint32_t i = 0; i < keys_.size(); ++i) {
        byBucket_[next[hashes_[i] & bucketMask_]++] = i;
    }
}

const KeyPlace* KeyTable::Find(std::string_view text, std::uint32_t section,
                               std::string_view name) const {
    if (keys_.empty()) {
        return nullptr;
    }
    const std::uint32_t hash = Hash(section, name);
    const std::uint32_t bucket = hash & bucketMask_;
    for (std::uint32_t j = bucketStarts_[bucket]; j < bucketStarts_[bucket + 1]; ++j) {
        const KeyPlace& key = keys_[byBucket_[j]];
        // Comparing hashes first skips the name comparison for most keys in the bucket.
        if (hashes_[byBucket_[j]] == hash && key.section == section &&
            EqualsIgnoreCase(Name(text, key), name)) {
            return &key;
        }
    }
    return nullptr;
}

}  // namespace baslink::ini
