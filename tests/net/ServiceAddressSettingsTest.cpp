/*
 * Checks that TsServerComm takes its script addresses from the saved settings file while no
 * addresses are pinned, and from the pin once one is set.
 */
#include "net/Kv_TavikServerComm.h"
#include "net/support/ServicePin.h"
#include "shell/model/Settings.h"

#include <gtest/gtest.h>

TEST (ServiceAddressSettings, TheServiceClientUsesTheSettingsFileUnlessPinned)
{
    model::Settings settings;
    settings.serviceBaseUrl = "https://updates.korvane.test/v2/";
    ASSERT_TRUE (settings.save());

    testnet::ServicePin restoreAfterwards (testnet::nowhere());
    // std::nullopt removes the pin set one line above, so the next client falls back to the saved
    // settings.
    TsServerComm::pinAddresses (std::nullopt);
    const TsServerComm fromSettings;
    EXPECT_EQ (fromSettings.versionUrl, "https://updates.korvane.test/v2/version.php");
    EXPECT_EQ (fromSettings.downloadUrl, "https://updates.korvane.test/v2/download.php");

    TsServerComm::pinAddresses (testnet::nowhere());
    EXPECT_EQ (TsServerComm().versionUrl, "http://127.0.0.1:1/version.php");

    model::Settings::getDefaultSettingsFile().deleteFile();
}
