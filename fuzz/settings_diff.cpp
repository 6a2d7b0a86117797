// SPDX-License-Identifier: MIT
#include "fuzz/settings_diff.h"

#include <QFile>
#include <QSettings>
#include <QStringDecoder>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <array>
#include <map>
#include <vector>

#include "settings/ini_text.h"

namespace {

using QValues = std::map<QString, QVariant>;

// A file name of its own for every text: QSettings keeps what it read of a file by its name.
QString freshFile(const QByteArray& bytes) {
    static QTemporaryDir dir;
    static long nFile = 0;
    const QString path = dir.filePath(QString::number(++nFile) + ".conf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(bytes);
    return path;
}

// Every value QSettings has, once it has read the whole file.
QValues readWithQSettings(std::string_view text) {
    const QString path = freshFile(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    QValues values;
    {
        QSettings settings(path, QSettings::IniFormat);
        for (const QString& key : settings.allKeys()) values[key] = settings.value(key);
    }
    QFile::remove(path);
    return values;
}

// UTF-8 as it is: QString::fromUtf8 would drop a byte order mark at the start.
QString toQString(const std::string& text) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

// Control characters and all but ASCII shown as escapes, so that a report can be read.
std::string shown(const QString& text) {
    std::string out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u >= 0x7F) {
            out += QStringLiteral("\\u%1").arg(u, 4, 16, QChar('0')).toStdString();
        } else {
            out.push_back(static_cast<char>(u));
        }
    }
    return out;
}

QString describe(const QVariant& value) {
    return QStringLiteral("%1 \"%2\"").arg(value.typeName(), toQString(shown(value.toString())));
}

bool isText(const QVariant& value) {
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
}

// What the panel takes from a value, as a string and as a number, both ways read.
std::string compareValue(const QString& key, const QVariant* pQt, const ini::SValue* pOwn) {
    if (pOwn && (pOwn->eKind == ini::EValue::kNotText || pOwn->eKind == ini::EValue::kOther)) {
        return {};  // QSettings' lossy decoding, or one of its types the panel has no use for
    }
    const QVariant qt = pQt ? *pQt : QVariant();
    std::string ownText;
    const bool bOwnText = pOwn && ini::AsString(*pOwn, &ownText);
    int nOwn = 0;
    const bool bOwnInt = pOwn && ini::AsInt(*pOwn, &nOwn);
    // QString's reading, within int: QVariant::toInt would wrap a larger number.
    bool bQtInt = false;
    const int nQt = isText(qt) ? qt.toString().toInt(&bQtInt) : 0;
    if (bOwnText != isText(qt) || (bOwnText && toQString(ownText) != qt.toString()) ||
        bOwnInt != bQtInt || (bOwnInt && nOwn != nQt)) {
        return shown(key) + ": QSettings reads " + describe(qt).toStdString() + ", Kolvane reads " +
               (bOwnText ? "\"" + shown(toQString(ownText)) + "\"" : "nothing") +
               (bOwnInt ? " (" + std::to_string(nOwn) + ")" : "");
    }
    return {};
}

// Keys as value() finds them, no empty part, and that UTF-8 can name: no replacement
// character of bytes that were no UTF-8, no lone surrogate of a %U escape.
bool isPlainKey(const QString& key) {
    return !key.isEmpty() && key.isValidUtf16() && !key.startsWith('/') && !key.endsWith('/') &&
           !key.contains(QStringLiteral("//")) && !key.contains(QChar::ReplacementCharacter);
}

std::string compareAll(const QValues& qt, const ini::Values& own) {
    for (const auto& [key, value] : qt) {
        if (!isPlainKey(key)) continue;
        const auto it = own.find(key.toStdString());
        const std::string diff = compareValue(key, &value, it == own.end() ? nullptr : &it->second);
        if (!diff.empty()) return diff;
    }
    for (const auto& [key, value] : own) {
        const QString qtKey = toQString(key);
        if (!isPlainKey(qtKey) || qt.count(qtKey) != 0) continue;
        if (const std::string diff = compareValue(qtKey, nullptr, &value); !diff.empty()) {
            return diff;
        }
    }
    return {};
}

struct SWrite {
    const char* section;
    std::vector<std::pair<std::string, std::string>> values;
};

// What an OK writes, and strings that QSettings would take for its own forms if written bare.
const std::array<SWrite, 2> kWrites = {{
    {"Kolvane", {{"Port", "5"}, {"SentChar", "66"}}},
    {"Ports", {{"COM2", "/dev/a,b ; x"}, {"COM3", "@ByteArray(x)"}, {"COM4", "@@two \"q\"\\"}}},
}};
constexpr std::size_t kOwnValueLength = 24;

}  // namespace

std::string CompareWithQSettings(std::string_view text) {
    // QSettings decodes @Variant(...) and @DateTime(...) as its data stream, which takes a
    // length in the text at its word: an allocation of gigabytes. The panel reads neither.
    if (text.find("ariant(") != std::string_view::npos ||
        text.find("ateTime(") != std::string_view::npos) {
        return {};
    }
    const QValues before = readWithQSettings(text);
    if (std::string diff = compareAll(before, ini::Read(text)); !diff.empty()) {
        return "reading: " + diff;
    }

    std::string written(text);
    std::map<QString, QString> expected;
    // And a string of the input's own, as a user's device path.
    std::vector<SWrite> writes(kWrites.begin(), kWrites.end());
    writes.push_back({"Ports", {{"COM9", std::string(text.substr(0, kOwnValueLength))}}});
    for (const SWrite& write : writes) {
        std::vector<ini::Entry> entries;
        for (const auto& [entry, value] : write.values) {
            std::string quoted;
            if (!ini::QuoteValue(value, &quoted)) continue;  // no UTF-8: refused
            entries.emplace_back(entry, quoted);
            expected[QString(write.section) + "/" + toQString(entry)] = toQString(value);
        }
        if (!entries.empty()) written = ini::SetEntries(written, write.section, entries);
    }
    const QValues after = readWithQSettings(written);
    for (const auto& [key, value] : expected) {
        const auto it = after.find(key);
        if (it == after.end() || it->second.typeId() != QMetaType::QString ||
            it->second.toString() != value) {
            return "after writing: " + shown(key) + " reads " +
                   (it == after.end() ? "nothing" : describe(it->second).toStdString());
        }
    }
    // value() finds a key with an empty part under another name: such keys are left out.
    for (const auto& [key, value] : before) {
        if (expected.count(key) != 0 || !isPlainKey(key)) continue;
        const auto it = after.find(key);
        if (it == after.end() || it->second != value) {
            return "after writing: " + shown(key) + " was " + describe(value).toStdString() +
                   ", is " + (it == after.end() ? "gone" : describe(it->second).toStdString());
        }
    }
    for (const auto& [key, value] : after) {
        if (isPlainKey(key) && expected.count(key) == 0 && before.count(key) == 0) {
            return "after writing: " + shown(key) + " is new";
        }
    }
    if (std::string diff = compareAll(after, ini::Read(written)); !diff.empty()) {
        return "reading after writing: " + diff;
    }
    return {};
}
