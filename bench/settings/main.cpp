// SPDX-License-Identifier: MIT
// kolvane-settings-ok: Options confirmed with OK over a large settings file. The panel starts on
// a fake window and port with the real store on a file of --size-mb megabytes (the user's
// [Kolvane] and [Ports] and a long section of notes), then OK is pressed --runs times; each OK
// is timed from the click to the end of its handling, with the resident set before and after.
// Prints one line: "ok_ms_median ok_ms_max rss_before_kib rss_after_kib hwm_kib".
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/mono_clock.h"
#include "generator/generator_dlg.h"
#include "generator/setup_runner.h"
#include "res/resource.h"
#include "res/templates.h"
#include "store/qt_profile_store.h"
#include "tests/support/fake_port.h"
#include "tests/support/fake_window.h"

namespace {

constexpr long kBytesPerMb = 1024L * 1024L;

// The user confirms Options with a new serial character each time.
class CConfirmingSetup : public ISetupRunner {
public:
    int Run(IWindow&, SSetupValues& values) override {
        values.nSerialChar = values.nSerialChar == 'A' ? 'B' : 'A';
        return IDOK;
    }
};

long statusKib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    }
    return 0;
}

bool writeSettings(const QString& path, long nBytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write("[Kolvane]\nPort=1\nSentChar=65\n\n[Ports]\nCOM1=/dev/kolvane-bench\n\n[Notes]\n");
    long nLine = 0;
    while (file.size() < nBytes) {
        const QByteArray line = "note" + QByteArray::number(nLine) +
                                "=what the user keeps here by hand, line " +
                                QByteArray::number(nLine) + "\n";
        if (file.write(line) != line.size()) return false;
        ++nLine;
    }
    return true;
}

int argument(int argc, char** argv, const char* name, int nDefault) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == name) return std::max(1, std::atoi(argv[i + 1]));
    }
    return nDefault;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int nSizeMb = argument(argc, argv, "--size-mb", 50);
    const int nRuns = argument(argc, argv, "--runs", 5);
    QTemporaryDir dir;
    const QString path = dir.filePath("kolvane.conf");
    if (!dir.isValid() || !writeSettings(path, nSizeMb * kBytesPerMb)) {
        std::fprintf(stderr, "kolvane-settings-ok: cannot write %s\n", qPrintable(path));
        return 1;
    }

    CQtProfileStore store(path, {"Kolvane", "Ports"});
    CFakePort port;
    CConfirmingSetup setup;
    CGeneratorDlg dlg(port, store, &setup);
    CFakeWindow window(res::GeneratorTemplate());
    window.Start(dlg);
    const long nRssBefore = statusKib("VmRSS");

    std::vector<double> times;
    for (int i = 0; i < nRuns; ++i) {
        const std::int64_t nStart = MonotonicNs();
        window.Click(res::IDC_OPTIONS);
        times.push_back(NsToMs(MonotonicNs() - nStart));
    }
    const long nRssAfter = statusKib("VmRSS");
    if (!window.m_messages.empty()) {
        std::fprintf(stderr, "kolvane-settings-ok: %s\n", window.m_messages.back().text.c_str());
        return 1;
    }
    std::sort(times.begin(), times.end());
    std::printf("%.1f %.1f %ld %ld %ld\n", times[times.size() / 2], times.back(), nRssBefore,
                nRssAfter, statusKib("VmHWM"));
    return 0;
}
