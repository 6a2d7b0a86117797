// SPDX-License-Identifier: MIT
#include "ctl/completion.h"

#include <algorithm>
#include <string_view>

#include "ctl/command_words.h"
#include "framework/si_value.h"
#include "protocol/protocol.h"

namespace {

// Works out what may follow the words already typed. CompleteCtlWord starts from a fresh SPosition
// and feeds the words before the cursor, in order, to take, which tells options, values, units and
// commands apart by the shared word tables and leaves in eWants the kind of word due next.
// candidates turns that kind into a list, with nextWords for commands and options, and the list is
// cut to what begins with the word under the cursor. A word that fits nowhere is passed over, so a
// faulty line still gets offers.
enum class EWants {
    kWord,       // a command or an option
    kPortValue,  // the value of --port
    kValue,      // a number: nothing to offer
    kWave,
    kFilter,
    kSlot,
    kSetupWord,  // list, save, load or rm
};

// How far the words before the cursor have come.
struct SPosition {
    EWants eWants = EWants::kWord;
    // Counts down as the command's values are read. Zero together with kValue means that an
    // option's value is due instead, which take relies on in its first test.
    int nValuesDue = 0;  // of the command in hand
    ECtlArgs eArgs = ECtlArgs::kNone;
    ECtlCommand eKind = ECtlCommand::kStatus;
    bool bAfterValue = false;  // a unit may follow as a word of its own
    // Set once a sweep has both START and STOP, cleared by the next command.
    bool bSweepOptions = false;
    bool bStandAlone = false;  // ports or find: no other command
    bool bAnyCommand = false;
    std::string_view ownOption;  // serve's --listen, watch's --interval, until it is given
};

// kSetupList is the kind the word table gives to setup, whichever of its words follows.
bool standsAlone(ECtlCommand eKind) {
    return eKind == ECtlCommand::kPorts || eKind == ECtlCommand::kFind ||
           eKind == ECtlCommand::kServe || eKind == ECtlCommand::kWatch ||
           eKind == ECtlCommand::kSetupList;
}

bool isUnitWord(std::string_view word) {
    constexpr std::string_view kUnits[] = {"Hz", "Bd", "V"};
    // A word that begins like a number is the next value, not a unit: in "sweep 100 200" the 200
    // must count as STOP.
    if (word.empty() || (word.front() >= '0' && word.front() <= '9') || word.front() == '-' ||
        word.front() == '+' || word.front() == '.') {
        return false;
    }
    // The number itself is thrown away; the 1 is there only so that the word can be parsed as the
    // unit of something.
    double value = 0.0;
    return ParseSiValue("1 " + std::string(word), kUnits, '.', value);
}

// The result points into the constant table, so it stays valid; null means the word is no general
// option. An empty short name is skipped, or an empty word would match --verify.
const SOptionWord* optionOf(std::string_view word) {
    const auto at =
        std::find_if(kOptionWords.begin(), kOptionWords.end(), [&](const SOptionWord& o) {
            return word == o.name || (!o.shortName.empty() && word == o.shortName);
        });
    return at == kOptionWords.end() ? nullptr : &*at;
}

EWants wantsOf(ECtlArgs eArgs) {
    switch (eArgs) {
        case ECtlArgs::kWave:
            return EWants::kWave;
        case ECtlArgs::kFilter:
            return EWants::kFilter;
        case ECtlArgs::kSlot:
            return EWants::kSlot;
        case ECtlArgs::kValue:
        case ECtlArgs::kSweep:
            return EWants::kValue;
        case ECtlArgs::kSetup:
            return EWants::kSetupWord;
        // serve and watch take an option, not a bare value, and nextWords offers it from
        // ownOption.
        case ECtlArgs::kServe:
        case ECtlArgs::kWatch:
        case ECtlArgs::kNone:
            break;
    }
    return EWants::kWord;
}

// The values a command takes before what may follow them.
int valuesOf(ECtlArgs eArgs) {
    switch (eArgs) {
        case ECtlArgs::kSweep:
            return 2;
        case ECtlArgs::kNone:
        case ECtlArgs::kServe:
        case ECtlArgs::kWatch:
            return 0;
        case ECtlArgs::kSetup:  // list, or a word and a NAME, which nothing completes
        case ECtlArgs::kWave:
        case ECtlArgs::kValue:
        case ECtlArgs::kFilter:
        case ECtlArgs::kSlot:
            break;
    }
    return 1;
}

// One word before the cursor moves the position on.
void take(SPosition& at, std::string_view word) {
    // This test comes first because an option's value may look like anything, even a command's
    // name: in "--port find" the second word is a value.
    if (at.eWants == EWants::kPortValue || (at.eWants == EWants::kValue && at.nValuesDue == 0)) {
        at.eWants = EWants::kWord;  // an option's value
        return;
    }
    if (const SOptionWord* pOption = optionOf(word)) {
        // The table's long name is compared, so -p leads to the port values just as --port does.
        if (pOption->bTakesValue)
            at.eWants = pOption->name == "--port" ? EWants::kPortValue : EWants::kValue;
        // With the count at 0 the next word is taken as this option's value and not as one of the
        // command's.
        if (pOption->bTakesValue && pOption->name != "--port") at.nValuesDue = 0;
        return;
    }
    // The value is joined to the option, as in --timeout=500, so no further word is due for it.
    if (word.starts_with("--") && word.find('=') != std::string_view::npos) return;
    if (!at.ownOption.empty() && word == at.ownOption) {
        // Cleared when met, so that the option is not offered a second time.
        at.ownOption = {};
        at.eWants = EWants::kValue;
        at.nValuesDue = 0;
        return;
    }
    if (at.bSweepOptions && at.nValuesDue == 0 &&
        std::find(kSweepOptionWords.begin(), kSweepOptionWords.end(), word) !=
            kSweepOptionWords.end()) {
        if (word != "--log") at.eWants = EWants::kValue;
        return;
    }
    if (at.eWants == EWants::kSetupWord) {
        // "setup list" is complete, while the other words still need a NAME, for which kValue
        // offers nothing.
        at.nValuesDue = word == kSetupWords.front() ? 0 : 1;
        at.eWants = at.nValuesDue > 0 ? EWants::kValue : EWants::kWord;
        return;
    }
    if (at.nValuesDue > 0) {
        // A unit between two values uses up none of them: in "sweep 1 kHz 10 kHz" the count goes
        // from 2 to 1 at "1", stays at 1 over "kHz", and reaches 0 at "10".
        if (at.bAfterValue && isUnitWord(word)) {
            at.bAfterValue = false;
            return;
        }
        --at.nValuesDue;
        at.bAfterValue = at.eArgs == ECtlArgs::kValue || at.eArgs == ECtlArgs::kSweep ||
                         at.eArgs == ECtlArgs::kFilter;
        at.eWants = at.nValuesDue > 0 ? wantsOf(at.eArgs) : EWants::kWord;
        at.bSweepOptions = at.eArgs == ECtlArgs::kSweep && at.nValuesDue == 0;
        // The slot has to be there before --name is offered. "setup save" does not come here as
        // kSave, since its kind remains kSetupList.
        if (at.eKind == ECtlCommand::kSave && at.nValuesDue == 0) at.ownOption = kSlotNameWord;
        return;
    }
    // The unit after the last value, as the second kHz of that sweep, when no value is due any
    // more.
    if (at.bAfterValue && isUnitWord(word)) {
        at.bAfterValue = false;
        return;
    }
    at.bAfterValue = false;
    const auto command = std::find_if(kCommandWords.begin(), kCommandWords.end(),
                                      [&](const SCommandWord& c) { return c.name == word; });
    if (command == kCommandWords.end()) return;  // a faulty word: the parser will say so
    at.bAnyCommand = true;
    // Never taken back by a later command, so once one that stands alone is on the line, no
    // command is offered again.
    at.bStandAlone = at.bStandAlone || standsAlone(command->eKind);
    at.ownOption = command->eArgs == ECtlArgs::kServe   ? kListenWord
                   : command->eArgs == ECtlArgs::kWatch ? kIntervalWord
                                                        : std::string_view();
    // The new command replaces what was left of the one before: its options are no longer offered.
    at.bSweepOptions = false;
    at.eArgs = command->eArgs;
    at.eKind = command->eKind;
    at.nValuesDue = valuesOf(command->eArgs);
    at.eWants = at.nValuesDue > 0 ? wantsOf(command->eArgs) : EWants::kWord;
}

// The commands and options that may come next.
std::vector<std::string> nextWords(const SPosition& at) {
    std::vector<std::string> words;
    if (!at.bStandAlone) {
        for (const SCommandWord& c : kCommandWords) {
            // A command that stands alone is offered only as the first one; after "freq 2000",
            // wave is still offered but ports is not.
            if (!standsAlone(c.eKind) || !at.bAnyCommand) words.emplace_back(c.name);
        }
    }
    if (!at.ownOption.empty()) words.emplace_back(at.ownOption);
    if (at.bSweepOptions)
        words.insert(words.end(), kSweepOptionWords.begin(), kSweepOptionWords.end());
    for (const SOptionWord& o : kOptionWords) words.emplace_back(o.name);
    return words;
}

std::vector<std::string> candidates(const SPosition& at,
                                    const std::function<std::vector<std::string>()>& ports) {
    switch (at.eWants) {
        case EWants::kPortValue:
            // The only place where ports is called, so other completions do not look for devices.
            // An empty function offers nothing.
            return ports ? ports() : std::vector<std::string>();
        case EWants::kValue:
            return {};
        case EWants::kWave:
            return {kWaveWords.begin(), kWaveWords.end()};
        case EWants::kFilter:
            return {kFilterWords.begin(), kFilterWords.end()};
        case EWants::kSetupWord:
            return {kSetupWords.begin(), kSetupWords.end()};
        case EWants::kSlot: {
            std::vector<std::string> slots;
            // Slots are offered as the user counts them, from 1.
            for (int n = 1; n <= protocol::kSlotCount; ++n) slots.push_back(std::to_string(n));
            return slots;
        }
        case EWants::kWord:
            break;
    }
    return nextWords(at);
}

}  // namespace

std::vector<std::string> CompleteCtlWord(std::span<const std::string> words,
                                         const std::function<std::vector<std::string>()>& ports) {
    SPosition at;
    const std::string typed = words.empty() ? std::string() : words.back();
    // The last word is left out because it is still being typed. Writing i + 1 < size, not i <
    // size - 1, keeps an empty span from wrapping round to a huge count.
    for (std::size_t i = 0; i + 1 < words.size(); ++i) take(at, words[i]);
    std::vector<std::string> offered;
    for (std::string& word : candidates(at, ports)) {
        // An empty typed word lets everything through. A repeated candidate keeps its first place,
        // and the comparison comes before the move, which may empty the word.
        if (word.starts_with(typed) &&
            std::find(offered.begin(), offered.end(), word) == offered.end()) {
            offered.push_back(std::move(word));
        }
    }
    return offered;
}
