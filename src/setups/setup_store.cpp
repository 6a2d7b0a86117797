// SPDX-License-Identifier: MIT
#include "setups/setup_store.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "setups/setup_text.h"

namespace setups {

namespace fs = std::filesystem;

namespace {

// Keeps setups as text files in one folder, without an index or cache, so each operation reads the
// folder afresh. List parses the files and find searches its result by the name written inside
// them; the file name is only the place where a setup lies. Load, Save, Remove and Rename all look
// a setup up through find. Save and Rename check the name first and pass the finished text to
// write, which puts it in place by a rename.
constexpr std::string_view kExtension = ".setup";
constexpr std::size_t kMaxStem = 80;  // bytes of the encoded name before it is cut
// A cut stem has at most 60 + 1 + 16 = 77 bytes with its '~' and hash, so it stays within
// kMaxStem.
constexpr std::size_t kCutStem = 60;  // what is kept of it then, before the hash
constexpr int kMaxSuffix = 99;        // "~2" .. "~99" where a hand-renamed file holds the name
constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr unsigned kNibbleBits = 4, kNibbleMask = 0xF;

// The names Windows keeps for devices, whatever follows them.
constexpr std::array<std::string_view, 22> kReservedStems{
    "con",  "prn",  "aux",  "nul",  "com1", "com2", "com3", "com4", "com5", "com6", "com7",
    "com8", "com9", "lpt1", "lpt2", "lpt3", "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9"};

// Besides '/' and '.', the characters '%' and '~' are not kept either: a name therefore cannot
// imitate an escape, or the '~' put before a hash or a number.
bool keptAsItIs(unsigned char c) {
    return std::isalnum(c) != 0 || c == '-' || c == '_' || c == ' ';
}

void appendEncoded(std::string& out, unsigned char c) {
    out += '%';
    out += kHexDigits[(c >> kNibbleBits) & kNibbleMask];
    out += kHexDigits[c & kNibbleMask];
}

std::string encode(const std::string& name) {
    std::string out;
    // "50% a/b" becomes "50%25 a%2Fb", and a character outside ASCII takes one escape for each of
    // its UTF-8 bytes.
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        // Only ASCII letters and digits: isalnum in the C locale.
        if (c < 0x80 && keptAsItIs(c)) {
            out += ch;
        } else {
            appendEncoded(out, c);
        }
    }
    return out;
}

// FNV-1a, 64 bits: a cut name keeps the whole name's identity in its file name.
std::string hashText(const std::string& name) {
    constexpr std::uint64_t kOffsetBasis = 14695981039346656037ULL;
    constexpr std::uint64_t kPrime = 1099511628211ULL;
    constexpr int kHexLength = 16;
    std::uint64_t hash = kOffsetBasis;
    for (const char c : name) {
        // The product wraps modulo 2^64, as FNV-1a wants. Without the cast, a byte from 0x80 up
        // could be sign-extended and change the upper bits of the hash.
        hash = (hash ^ static_cast<unsigned char>(c)) * kPrime;
    }
    std::string out(kHexLength, '0');
    // Filled from the right, lowest nibble first. Leading zeros stay, so the hash has 16 digits
    // whatever its value.
    for (int i = kHexLength - 1; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = kHexDigits[hash & kNibbleMask];
        hash >>= kNibbleBits;
    }
    return out;
}

bool reserved(const std::string& stem) {
    // Windows ignores case in these names, so "CON" must match as well. The whole stem is
    // compared, which is enough because encode leaves no dot in it.
    std::string lower;
    for (const char c : stem)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::find(kReservedStems.begin(), kReservedStems.end(), lower) != kReservedStems.end();
}

bool isSetupFile(const fs::directory_entry& item) {
    std::error_code ec;
    const std::string fileName = item.path().filename().string();
    // is_regular_file follows links, so links need the second test. The calls that take ec return
    // false on an error instead of throwing, so a file that disappears during the listing is
    // passed over.
    return item.is_regular_file(ec) && !item.is_symlink(ec) && !fileName.empty() &&
           fileName.front() != '.' && fileName.size() > kExtension.size() &&
           fileName.compare(fileName.size() - kExtension.size(), kExtension.size(), kExtension) ==
               0;
}

bool readBounded(const fs::path& path, std::string& text, std::string& problem) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        problem = "cannot be read: " + ec.message();
        return false;
    }
    // Tested before anything is read, so an oversized file costs no memory.
    if (size > kMaxSetupFileBytes) {
        problem = "larger than a setup can be";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    // One byte more than the limit is asked for: a file that grew after its size was taken arrives
    // too long, and ParseSetupText then refuses it.
    text.assign(kMaxSetupFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Reaching the end before the buffer is full sets eof and fail and is the normal case here, so
    // only bad counts as an error.
    if (in.bad()) {
        problem = "cannot be read";
        return false;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    return true;
}

SSetupEntry readEntry(const fs::path& path) {
    SSetupEntry entry;
    entry.fileName = path.filename().string();
    std::string text;
    if (readBounded(path, text, entry.problem)) {
        // bParsed stays false when either the reading or the parsing fails, and whichever failed
        // has filled entry.problem.
        entry.bParsed = ParseSetupText(text, entry.name, entry.setup, entry.problem);
    }
    return entry;
}

std::string quoted(const std::string& name) {
    return "\"" + name + "\"";
}

}  // namespace

fs::path SetupsFolder(std::string_view dataHome, std::string_view home) {
    const fs::path data(dataHome);
    if (!dataHome.empty() && data.is_absolute()) return data / "kolvane" / "setups";
    if (home.empty()) return {};
    return fs::path(home) / ".local" / "share" / "kolvane" / "setups";
}

std::string SetupFileName(const std::string& name) {
    std::string stem = encode(name);
    if (stem.size() > kMaxStem) {
        // After "a" and a run of escapes, byte 60 falls behind "%C"; cut then goes to 59 and 58,
        // and the stem ends with a whole escape.
        std::size_t cut = kCutStem;
        // Not inside a %XX.
        while (cut > 0 && (stem[cut - 1] == '%' || (cut > 1 && stem[cut - 2] == '%'))) --cut;
        stem = stem.substr(0, cut) + "~" + hashText(name);
    }
    // "con" becomes "%63on". Letters are otherwise never escaped, so no other name can give this
    // stem.
    if (reserved(stem) && !stem.empty()) {
        std::string escaped;
        appendEncoded(escaped, static_cast<unsigned char>(stem.front()));
        stem = escaped + stem.substr(1);
    }
    return stem + std::string(kExtension);
}

CSetupStore::CSetupStore(fs::path folder) : m_folder(std::move(folder)) {}

std::vector<SSetupEntry> CSetupStore::List() const {
    std::vector<SSetupEntry> entries;
    std::error_code ec;
    // For an absent folder the constructor sets ec and the loop does not run. An error while
    // moving on ends the listing with the entries gathered so far.
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Only setup files count towards the limit, and files that do not parse are among them.
        // The directory's own order decides which are read, since sorting comes later.
        if (entries.size() >= kMaxSetupFiles) break;
        if (isSetupFile(*it)) entries.push_back(readEntry(it->path()));
    }
    std::sort(entries.begin(), entries.end(), [](const SSetupEntry& a, const SSetupEntry& b) {
        // Entries that do not parse have no dependable name, so they are ordered by file name,
        // apart from the others. Strings compare by bytes, which puts "Z" before "a".
        if (a.bParsed != b.bParsed) return a.bParsed;
        return a.bParsed ? a.name < b.name : a.fileName < b.fileName;
    });
    return entries;
}

bool CSetupStore::find(const std::string& name, SSetupEntry& entry) const {
    for (SSetupEntry& item : List()) {
        // The name must match exactly, case included. Where two files hold the same name, the
        // first in List's order is taken.
        if (item.bParsed && item.name == name) {
            entry = std::move(item);
            return true;
        }
    }
    return false;
}

bool CSetupStore::Load(const std::string& name, SSetup& setup, std::string& error) const {
    SSetupEntry entry;
    if (!find(name, entry)) {
        error = "no setup named " + quoted(name);
        return false;
    }
    setup = entry.setup;
    return true;
}

// The setup's own file name, or where a file by another hand holds it, the first free one
// beside it: a file that is not this setup is never written over.
std::string CSetupStore::freeFileName(const std::string& name) const {
    const std::string first = SetupFileName(name);
    std::error_code ec;
    // Callers come here only after find has failed for this name, so whatever lies at this path
    // was not read as this setup.
    if (!fs::exists(m_folder / first, ec)) return first;
    const std::string stem = first.substr(0, first.size() - kExtension.size());
    // For "Sine" the tries are Sine.setup, Sine~2.setup and so on up to Sine~99.setup. When all
    // are taken, the empty result tells the caller so.
    for (int n = 2; n <= kMaxSuffix; ++n) {
        const std::string candidate = stem + "~" + std::to_string(n) + std::string(kExtension);
        if (!fs::exists(m_folder / candidate, ec)) return candidate;
    }
    return {};
}

// Written beside the file and moved over it, so a setup is never half written.
bool CSetupStore::write(const std::string& fileName, const std::string& text,
                        std::string& error) const {
    std::error_code ec;
    // A failure here is not reported by itself: the temporary file then cannot be opened, and the
    // test after close reports it.
    fs::create_directories(m_folder, ec);
    const fs::path target = m_folder / fileName;
    // It lies in the same folder so that the rename stays within one file system and replaces the
    // target in one step. The leading dot keeps a leftover out of List.
    const fs::path temporary = m_folder / ("." + fileName + ".new");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closed before the test because buffered data is written out here, and a full disk may
        // show only now.
        out.close();
        if (!out) {
            fs::remove(temporary, ec);
            error = "cannot write " + target.string();
            return false;
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        error = "cannot write " + target.string() + ": " + ec.message();
        return false;
    }
    return true;
}

bool CSetupStore::Save(const std::string& name, const SSetup& setup, std::string& error) const {
    const std::string problem = NameProblem(name);
    if (!problem.empty()) {
        error = problem;
        return false;
    }
    // SetupText adds the wave and filter to caption ids without checking them, so a setup out of
    // range must stop here.
    if (!IsValidSetup(setup)) {
        error = "the setting is not known well enough to keep";
        return false;
    }
    SSetupEntry existing;
    // A setup found keeps its file, even one renamed by hand. A name derived afresh could leave
    // two files holding the same setup name.
    const std::string fileName = find(name, existing) ? existing.fileName : freeFileName(name);
    if (fileName.empty()) {
        error = "no free file name for " + quoted(name) + " in " + m_folder.string();
        return false;
    }
    return write(fileName, SetupText(name, setup), error);
}

bool CSetupStore::Remove(const std::string& name, std::string& error) const {
    SSetupEntry entry;
    if (!find(name, entry)) {
        error = "no setup named " + quoted(name);
        return false;
    }
    std::error_code ec;
    if (!fs::remove(m_folder / entry.fileName, ec)) {
        error = "cannot remove " + (m_folder / entry.fileName).string() + ": " + ec.message();
        return false;
    }
    return true;
}

bool CSetupStore::Rename(const std::string& name, const std::string& newName,
                         std::string& error) const {
    const std::string problem = NameProblem(newName);
    if (!problem.empty()) {
        error = problem;
        return false;
    }
    SSetupEntry entry;
    if (!find(name, entry)) {
        error = "no setup named " + quoted(name);
        return false;
    }
    // This comes after the search, so renaming an absent setup to its own name still reports that
    // it is absent.
    if (newName == name) return true;
    SSetupEntry other;
    if (find(newName, other)) {
        error = "a setup named " + quoted(newName) + " is there already";
        return false;
    }
    // freeFileName returns only a name not seen in the folder, so the new file is not the old one,
    // even where both names give the same stem, and the removal below does not hit it.
    const std::string fileName = freeFileName(newName);
    if (fileName.empty() || !write(fileName, SetupText(newName, entry.setup), error)) {
        if (error.empty()) error = "no free file name for " + quoted(newName);
        return false;
    }
    std::error_code ec;
    // The old file goes only once the new one is in place: an interruption between the two leaves
    // the setup under both names rather than under none.
    fs::remove(m_folder / entry.fileName, ec);
    return true;
}

}  // namespace setups
