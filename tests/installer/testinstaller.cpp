// The installer as the tests run it: the same program, with the key, host,
// bundle identifier, tools and time limits taken from the environment. It is
// never part of the bundle.
#include "installer/installer.h"

#include <QtGlobal>

int main(int argc, char** argv)
{
    Installer::Config config;
    const auto text = [](const char* name) { return qEnvironmentVariable(name); };
    const auto number = [](const char* name, int fallback) {
        bool ok = false;
        const int value = qEnvironmentVariableIntValue(name, &ok);
        return ok ? value : fallback;
    };
    config.publicDer = QByteArray::fromBase64(text("SARVEL_TEST_KEY").toLatin1());
    config.host = text("SARVEL_TEST_HOST");
    config.bundleId = text("SARVEL_TEST_BUNDLE_ID");
    if (qEnvironmentVariableIsSet("SARVEL_TEST_ZIPINFO"))
        config.zipinfo = text("SARVEL_TEST_ZIPINFO");
    if (qEnvironmentVariableIsSet("SARVEL_TEST_UNZIP"))
        config.unzip = text("SARVEL_TEST_UNZIP");
    config.toolLimitMs = number("SARVEL_TEST_TOOL_LIMIT_MS", config.toolLimitMs);
    config.quitProbes = number("SARVEL_TEST_QUIT_PROBES", config.quitProbes);
    config.confirmProbes = number("SARVEL_TEST_CONFIRM_PROBES", config.confirmProbes);
    return Installer::main(argc, argv, config);
}
