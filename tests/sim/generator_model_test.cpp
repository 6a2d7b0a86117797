// SPDX-License-Identifier: MIT
#include "sim/generator_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "protocol/store_guard.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::ElementsAreArray;

// Builds a whole save command: the save byte, which carries the slot as in 0x65 for slot 5,
// followed directly by the guard in order. The guard is a parameter so that tests can send a wrong
// or a custom one.
Bytes withGuard(std::uint8_t saveByte, const GuardBytes& guard) {
    Bytes bytes{saveByte};
    bytes.insert(bytes.end(), guard.begin(), guard.end());
    return bytes;
}

Bytes recordOf(const CGeneratorModel& model) {
    const RecordBytes record = model.StatusRecord();
    return Bytes(record.begin(), record.end());
}

// Asks over the wire with '?', so a test also notices when the parser still waits for a parameter:
// the query would then be swallowed and no record come back.
Bytes query(CGeneratorModel& model) {
    return model.Receive(Bytes{0x3F});
}

TEST(GeneratorModel, StartsInSlotZeroAndReportsItInTheRecordLayout) {
    CGeneratorModel model;
    // 1000 Hz sine (word 7549), offset 0, amplitude 53, no filter, slot 0.
    EXPECT_THAT(query(model), ElementsAreArray({0xD2, 0x01, 0x00, 0x1D, 0x7D, 0x00, 0x35, 0x00,
                                                0x00, 0x0A, 0xD3}));
    EXPECT_EQ(model.CurrentSlot(), 0);
    EXPECT_EQ(model.Current(), *model.Stored(0));
}

// The two status records the panel must accept, built up from the commands that set them.
TEST(GeneratorModel, CommandsProduceTheRecordsThePanelDecodes) {
    struct Case {
        Bytes commands;
        Bytes record;
    };
    // In the first case 0x72 loads slot 2 and 0x33 then selects wave 3, so the record carries slot
    // byte 0x02 although its other fields were overwritten. The memory select has to come first,
    // because it replaces the whole setting.
    const Case cases[] = {
        {{0x72, 0x33, 0x53, 0xFF, 0xEC, 0x57, 0x4F, 0x80, 0x56, 0xC0, 0x46, 0x01},
         {0xD2, 0x03, 0xFF, 0xEC, 0x57, 0x80, 0xC0, 0x01, 0x02, 0x0A, 0xD3}},
        {{0x77, 0x36, 0x53, 0x41, 0x00, 0x68, 0x4F, 0x00, 0x56, 0xFF, 0x46, 0x00},
         {0xD2, 0x06, 0x41, 0x00, 0x68, 0x00, 0xFF, 0x00, 0x07, 0x0A, 0xD3}},
    };
    for (const Case& c : cases) {
        CGeneratorModel model;
        // Six commands, six acknowledgements, and nothing else.
        EXPECT_EQ(model.Receive(c.commands), Bytes(6, 0xD3));
        EXPECT_EQ(query(model), c.record);
    }
}

// Each case patches its bytes into a baseline record and compares all eleven, so a side effect on
// another field, or on the slot, fails too. A new model per case keeps one change from leaking
// into the next.
TEST(GeneratorModel, EachCommandChangesOnlyItsField) {
    struct Case {
        std::string name;
        Bytes command;
        std::size_t field;  // record byte that changes
        Bytes fieldValue;
    };
    const Case cases[] = {
        {"wave select 7", {0x37}, 1, {0x07}},
        {"frequency", {0x53, 0x12, 0x34, 0x56}, 2, {0x12, 0x34, 0x56}},
        {"offset", {0x4F, 0x9A}, 5, {0x9A}},
        {"amplitude", {0x56, 0x01}, 6, {0x01}},
        {"filter keeps its low two bits", {0x46, 0xFE}, 7, {0x02}},
        {"filter as a number, not a digit", {0x46, 0x03}, 7, {0x03}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGeneratorModel model;
        Bytes expected = query(model);
        std::copy(c.fieldValue.begin(), c.fieldValue.end(), expected.begin() + c.field);
        EXPECT_EQ(model.Receive(c.command), Bytes{0xD3});
        EXPECT_EQ(query(model), expected);
    }
}

TEST(GeneratorModel, ByteSplitAndWholeInputGiveTheSameReplies) {
    const Bytes stream{0x3F, 0x73, 0x34, 0x53, 0x00, 0xE5, 0x60, 0x56, 0x3F, 0x4F,
                       0x53, 0x46, 0x02, 0x3F, 0x35, 0x53, 0x3F, 0x3F, 0x3F, 0x3F};
    CGeneratorModel whole;
    const Bytes expected = whole.Receive(stream);
    // The stream holds three queries and eight other commands, so the replies come to 3 * 11 + 8 =
    // 41 bytes. Taking a parameter 0x3F for a query would upset this total.
    ASSERT_EQ(expected.size(), 3 * kRecordLength + 8);
    CGeneratorModel single;
    Bytes got;
    for (const std::uint8_t byte : stream) {
        const Bytes part = single.Receive(Bytes{byte});
        got.insert(got.end(), part.begin(), part.end());
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(single.Current(), whole.Current());
    // A parameter that happens to be '?' or 'S' is a parameter: "V?" and "OS" answer one
    // acknowledgement each, and the frequency command swallows three '?'.
    EXPECT_EQ(whole.Current().nAmplitude, 0x3F);
    EXPECT_EQ(whole.Current().nOffset, 0x53);
    EXPECT_EQ(whole.Current().nWordHigh, 0x3F);
}

TEST(GeneratorModel, IgnoresBytesThatBeginNoCommand) {
    CGeneratorModel model;
    const Bytes before = query(model);
    // 0x30 and 0x38 lie just outside the wave digits 0x31 to 0x37, 0x68 and 0x78 just past the
    // save and memory select ranges, and 0xD2 and 0xD3 are the model's own reply markers.
    const Bytes noise{0x00, 0x30, 0x38, 0x41, 0x5A, 0x68, 0x78, 0xD2, 0xD3, 0xFF};
    EXPECT_TRUE(model.Receive(noise).empty());
    EXPECT_EQ(query(model), before);
}

TEST(GeneratorModel, MemorySelectLoadsTheSlotAndMakesItCurrent) {
    CGeneratorModel model;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        EXPECT_EQ(model.Receive(Bytes{static_cast<std::uint8_t>(0x70 + slot)}), Bytes{0xD3});
        EXPECT_EQ(model.CurrentSlot(), slot);
        EXPECT_EQ(model.Current(), *model.Stored(slot));
        EXPECT_EQ(query(model).at(8), slot);
    }
}

TEST(GeneratorModel, FactorySlotsAreValidAndAllDifferent) {
    const auto slots = FactorySlots();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        EXPECT_TRUE(IsValidSetting(slots[i])) << i;
        for (std::size_t j = i + 1; j < slots.size(); ++j) EXPECT_NE(slots[i], slots[j]) << i << j;
    }
}

TEST(GeneratorModel, SaveWithTheGuardStoresTheCurrentSetting) {
    CGeneratorModel model;
    model.Receive(Bytes{0x56, 0x11, 0x4F, 0x22});
    const SGeneratorSetting saved = model.Current();
    EXPECT_EQ(model.Receive(withGuard(0x65, kStoreGuard)), Bytes{0xD3});
    EXPECT_EQ(*model.Stored(5), saved);
    EXPECT_EQ(model.CurrentSlot(), 5);
    // Loading slot 0 first replaces the current setting, so the match after 0x75 can only come
    // from the stored copy.
    model.Receive(Bytes{0x70});
    EXPECT_NE(model.Current(), saved);
    model.Receive(Bytes{0x75});
    EXPECT_EQ(model.Current(), saved);
}

// One wrong byte anywhere in the guard: nothing stored, no acknowledgement, and the guard bytes
// are consumed, so the next command is understood.
TEST(GeneratorModel, SaveWithAWrongGuardStoresNothingAndIsNotAcknowledged) {
    for (std::size_t wrong = 0; wrong < kGuardLength; ++wrong) {
        SCOPED_TRACE(wrong);
        CGeneratorModel model;
        model.Receive(Bytes{0x56, 0x11});
        GuardBytes guard = kStoreGuard;
        guard[wrong] ^= 0x01;
        Bytes input = withGuard(0x62, guard);
        // A query behind the refused save shows where the parser stands: exactly one record,
        // starting with 0xD2, means that no acknowledgement went out and that the query was not
        // taken as part of the save.
        input.push_back(0x3F);
        const Bytes replies = model.Receive(input);
        ASSERT_EQ(replies.size(), kRecordLength);
        EXPECT_EQ(replies.front(), 0xD2);
        EXPECT_EQ(*model.Stored(2), FactorySlots()[2]);
        EXPECT_EQ(model.CurrentSlot(), 0);
    }
}

// A custom guard replaces the default instead of adding to it, so the default one is refused. The
// refused save is consumed whole, and the second one starts afresh on the same model.
TEST(GeneratorModel, GuardIsAnOption) {
    const GuardBytes own{0x01, 0x02, 0x03, 0x04};
    SModelOptions options;
    options.guard = own;
    CGeneratorModel model(options);
    EXPECT_TRUE(model.Receive(withGuard(0x61, kStoreGuard)).empty());
    EXPECT_EQ(model.Receive(withGuard(0x61, own)), Bytes{0xD3});
}

// Slots count from zero and the returned byte is 0x30 + slot, so slot 3 gives 0x33. A slot outside
// 0 to 7 gives an empty result and leaves the current slot alone.
TEST(GeneratorModel, PressSlotLoadsTheSlotAndGivesItsDigit) {
    CGeneratorModel model;
    EXPECT_EQ(model.PressSlot(3), std::optional<std::uint8_t>(0x33));
    EXPECT_EQ(model.CurrentSlot(), 3);
    EXPECT_EQ(model.Current(), *model.Stored(3));
    EXPECT_EQ(model.PressSlot(7), std::optional<std::uint8_t>(0x37));
    for (const int bad : {-1, 8, 100}) {
        EXPECT_FALSE(model.PressSlot(bad)) << bad;
        EXPECT_FALSE(model.Stored(bad)) << bad;
    }
    EXPECT_EQ(model.CurrentSlot(), 7);
}

TEST(GeneratorModel, AcknowledgementPolicy) {
    struct Case {
        EAckPolicy policy;
        Bytes input;
        Bytes replies;
    };
    const Bytes record = recordOf(CGeneratorModel());
    Bytes loneWaveThenQuery{0xD3};
    loneWaveThenQuery.insert(loneWaveThenQuery.end(), record.begin(), record.end());
    // Index 2, since the acknowledgement takes 0 and the record's 0xD2 marker takes 1.
    loneWaveThenQuery[2] = 0x02;  // the record reports the new wave
    // Per operation, a wave select and the frequency command after it share one acknowledgement.
    // When another command follows instead, the wave select still gets its own, and ahead of a
    // record.
    const Case cases[] = {
        {EAckPolicy::kPerCommand, {0x34, 0x53, 0x00, 0x16, 0xF0}, {0xD3, 0xD3}},
        {EAckPolicy::kPerOperation, {0x34, 0x53, 0x00, 0x16, 0xF0}, {0xD3}},
        {EAckPolicy::kPerOperation, {0x46, 0x01, 0x56, 0x02}, {0xD3, 0xD3}},
        // A wave select without its frequency command is an operation of its own.
        {EAckPolicy::kPerOperation, {0x32, 0x46, 0x01}, {0xD3, 0xD3}},
        {EAckPolicy::kPerOperation, {0x32, 0x3F}, loneWaveThenQuery},
        // Noise between the two does not break the operation up.
        {EAckPolicy::kPerOperation, {0x34, 0x00, 0x53, 0x00, 0x16, 0xF0}, {0xD3}},
    };
    for (const Case& c : cases) {
        SModelOptions options;
        options.nAckPolicy = c.policy;
        CGeneratorModel model(options);
        EXPECT_EQ(model.Receive(c.input), c.replies);
    }
}

TEST(GeneratorModel, RejectsAnInvalidSetting) {
    CGeneratorModel model;
    SGeneratorSetting setting = model.Current();
    // Waves 0 and 8 and filters 4 and -1 are the nearest values outside 1 to 7 and 0 to 3. Both
    // fields are set in each round, so just one is out of range at a time. The first element fixes
    // the pair type for the bare braces.
    for (const auto& [wave, filter] : {std::pair{0, 0}, {8, 0}, {1, 4}, {1, -1}}) {
        setting.nWave = wave;
        setting.nFilter = filter;
        EXPECT_FALSE(model.SetCurrent(setting)) << wave << " " << filter;
    }
    EXPECT_EQ(model.Current(), FactorySlots()[0]);
}

TEST(GeneratorModel, ObserverSeesEveryCompleteCommand) {
    CGeneratorModel model;
    std::vector<Bytes> seen;
    // The span only views the command's bytes, so they are copied to outlast the call.
    model.SetCommandObserver([&seen](std::span<const std::uint8_t> command) {
        seen.emplace_back(command.begin(), command.end());
    });
    model.Receive(Bytes{0x53, 0x01});
    EXPECT_TRUE(seen.empty());
    // 0x02 and 0x03 complete the frequency command begun in the call before, 0x00 is noise and
    // goes unreported, and 0x3F is a command of its own.
    model.Receive(Bytes{0x02, 0x03, 0x00, 0x3F});
    EXPECT_THAT(seen, ElementsAreArray({Bytes{0x53, 0x01, 0x02, 0x03}, Bytes{0x3F}}));
}

// Arbitrary input in arbitrary pieces: the sanitizers watch, the state stays in range, and
// every reply is one of the three kinds.
TEST(GeneratorModel, SurvivesRandomInput) {
    std::mt19937 random(1234);
    for (const EAckPolicy policy : {EAckPolicy::kPerCommand, EAckPolicy::kPerOperation}) {
        SModelOptions options;
        options.nAckPolicy = policy;
        CGeneratorModel model(options);
        std::vector<SReply> replies;
        for (int round = 0; round < 20000; ++round) {
            // Zero to eight bytes, so empty input is covered and commands get cut at varying
            // points.
            Bytes piece(random() % 9);
            for (auto& byte : piece) byte = static_cast<std::uint8_t>(random());
            model.Receive(piece, replies);
            ASSERT_TRUE(IsValidSetting(model.Current()));
            ASSERT_GE(model.CurrentSlot(), 0);
            ASSERT_LT(model.CurrentSlot(), kSlotCount);
        }
        for (const SReply& reply : replies) {
            const std::size_t length = reply.IsRecord() ? kRecordLength : 1;
            ASSERT_EQ(reply.Bytes().size(), length);
            ASSERT_EQ(reply.Bytes().back(), 0xD3);
        }
    }
}

}  // namespace
