// SPDX-License-Identifier: MIT
#include "sim/reply_scheduler.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes kRecord{0xD2, 0x03, 0xFF, 0xEC, 0x57, 0x80, 0xC0, 0x01, 0x02, 0x0A, 0xD3};
const Bytes kAckByte{0xD3};

// TakeDue removes what it hands out, so a second call at the same time gives nothing more; the
// tests rely on this to see one chunk at a time.
Bytes takeAt(CReplyScheduler& scheduler, std::int64_t nowMs) {
    Bytes out;
    scheduler.TakeDue(nowMs, out);
    return out;
}

// Takes a plain function pointer, so the lambdas passed in must capture nothing. Fields they leave
// alone keep their defaults.
SFaultOptions faults(void (*set)(SFaultOptions&)) {
    SFaultOptions options;
    set(options);
    return options;
}

TEST(ReplyScheduler, WithoutFaultsEveryReplyIsDueAtOnceAndInOrder) {
    CReplyScheduler scheduler;
    scheduler.Submit(kAckByte, false, 1000);
    scheduler.Submit(kRecord, true, 1000);
    EXPECT_TRUE(takeAt(scheduler, 999).empty());
    Bytes expected = kAckByte;
    expected.insert(expected.end(), kRecord.begin(), kRecord.end());
    EXPECT_EQ(takeAt(scheduler, 1000), expected);
    EXPECT_FALSE(scheduler.NextDueMs());
}

TEST(ReplyScheduler, SilentAnswersNothing) {
    CReplyScheduler scheduler(faults([](SFaultOptions& f) { f.bSilent = true; }));
    scheduler.Submit(kAckByte, false, 0);
    scheduler.Submit(kRecord, true, 0);
    // Nothing is even queued: the replies are dropped on submission, not held back.
    EXPECT_EQ(scheduler.PendingBytes(), 0u);
    EXPECT_TRUE(takeAt(scheduler, 1'000'000).empty());
}

TEST(ReplyScheduler, DelayHoldsEveryReplyBack) {
    CReplyScheduler scheduler(faults([](SFaultOptions& f) { f.nDelayMs = 1500; }));
    scheduler.Submit(kAckByte, false, 200);
    EXPECT_EQ(scheduler.NextDueMs(), 1700);
    EXPECT_TRUE(takeAt(scheduler, 1699).empty());
    EXPECT_EQ(takeAt(scheduler, 1700), kAckByte);
}

TEST(ReplyScheduler, SplitDeliversChunksApart) {
    CReplyScheduler scheduler(faults([](SFaultOptions& f) {
        f.nSplitBytes = 4;
        f.nSplitGapMs = 120;
    }));
    scheduler.Submit(kRecord, true, 0);
    // The 11 bytes go out as 4 at time 0, 4 at 120 and 3 at 240. Asking at 119 and 239, one
    // millisecond before the next chunk, shows that it does not come early.
    EXPECT_EQ(takeAt(scheduler, 119), Bytes(kRecord.begin(), kRecord.begin() + 4));
    EXPECT_EQ(takeAt(scheduler, 239), Bytes(kRecord.begin() + 4, kRecord.begin() + 8));
    EXPECT_TRUE(takeAt(scheduler, 239).empty());
    EXPECT_EQ(takeAt(scheduler, 240), Bytes(kRecord.begin() + 8, kRecord.end()));
}

TEST(ReplyScheduler, StrayByteGoesAheadOfRecordsOnly) {
    CReplyScheduler scheduler(faults([](SFaultOptions& f) { f.bStrayByte = true; }));
    scheduler.Submit(kAckByte, false, 0);
    scheduler.Submit(kRecord, true, 0);
    Bytes expected{0xD3, kDefaultStrayByte};
    expected.insert(expected.end(), kRecord.begin(), kRecord.end());
    EXPECT_EQ(takeAt(scheduler, 0), expected);
}

TEST(ReplyScheduler, CorruptRecordSpoilsByteNineOnly) {
    CReplyScheduler scheduler(faults([](SFaultOptions& f) { f.bCorruptRecord = true; }));
    scheduler.Submit(kRecord, true, 0);
    scheduler.Submit(kAckByte, false, 0);
    const Bytes got = takeAt(scheduler, 0);
    // The damage changes a value, not the length, so the acknowledgement behind the record still
    // lands at the end.
    ASSERT_EQ(got.size(), kRecord.size() + 1);
    for (std::size_t i = 0; i < kRecord.size(); ++i) {
        if (i == kRecordLineFeedAt) {
            EXPECT_NE(got[i], kRecord[i]);
        } else {
            EXPECT_EQ(got[i], kRecord[i]) << i;
        }
    }
    EXPECT_EQ(got.back(), 0xD3);
}

// Faults that change between two replies must not let the second overtake the first.
TEST(ReplyScheduler, ALaterReplyNeverOvertakes) {
    CReplyScheduler scheduler(faults([](SFaultOptions& f) { f.nDelayMs = 500; }));
    scheduler.Submit(kRecord, true, 0);
    scheduler.SetFaults({});
    // Without faults this byte would be due at 10, but the record ahead of it is due at 500. It
    // waits until then, and clearing the faults does not bring the queued record forward.
    scheduler.Submit(kAckByte, false, 10);
    EXPECT_TRUE(takeAt(scheduler, 499).empty());
    Bytes expected = kRecord;
    expected.push_back(0xD3);
    EXPECT_EQ(takeAt(scheduler, 500), expected);
}

TEST(ReplyScheduler, StopsQueueingWhenNobodyReads) {
    CReplyScheduler scheduler(faults([](SFaultOptions& f) { f.nDelayMs = 1; }));
    // Ten records more than fit. With nothing taken out the queue reaches its limit, and a record
    // that would cross it is dropped whole, so the pending count stays a multiple of 11.
    for (std::size_t i = 0; i < CReplyScheduler::kMaxPendingBytes / kRecordLength + 10; ++i) {
        scheduler.Submit(kRecord, true, 0);
    }
    EXPECT_LE(scheduler.PendingBytes(), CReplyScheduler::kMaxPendingBytes);
    EXPECT_EQ(scheduler.PendingBytes() % kRecordLength, 0u);  // whole replies only
}

TEST(ReplyScheduler, ExtremeTimesSaturateInsteadOfWrapping) {
    constexpr auto kLatest = std::numeric_limits<std::int64_t>::max();
    CReplyScheduler scheduler(faults([](SFaultOptions& f) {
        // 1000 plus the largest 64-bit value would overflow, so the due time stops at the maximum.
        // All eleven one-byte chunks then share that time and still come out in order.
        f.nDelayMs = std::numeric_limits<std::int64_t>::max();
        f.nSplitBytes = 1;
        f.nSplitGapMs = std::numeric_limits<std::int64_t>::max();
    }));
    scheduler.Submit(kRecord, true, 1000);
    EXPECT_EQ(scheduler.NextDueMs(), kLatest);
    EXPECT_TRUE(takeAt(scheduler, kLatest - 1).empty());
    EXPECT_EQ(takeAt(scheduler, kLatest), kRecord);
}

TEST(ReplyScheduler, NegativeSettingsMeanNoFault) {
    CReplyScheduler scheduler(faults([](SFaultOptions& f) {
        // A negative delay counts as 0 and a negative chunk size as no splitting, so the record is
        // due at once and in one piece.
        f.nDelayMs = -50;
        f.nSplitBytes = -3;
    }));
    scheduler.Submit(kRecord, true, 0);
    EXPECT_EQ(takeAt(scheduler, 0), kRecord);
}

}  // namespace
