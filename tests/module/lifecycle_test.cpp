// The gauge callback's services and their order rules, without audio.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kob_platform/control.h"
#include "module/service_id.h"
#include "module_fixture.h"

namespace kob::test {
namespace {

using Kind = host::LvarCall::Kind;

class Lifecycle : public ModuleFixture {
protected:
    // Snapshots GaugeState followed by 101 SoundSlot records starting at slot(0) as raw bytes, so
    // any changed byte, padding included, shows up as a difference.
    std::vector<unsigned char> stateBytes() const {
        const auto* p = reinterpret_cast<const unsigned char*>(&state());
        std::vector<unsigned char> bytes(p, p + sizeof(GaugeState));
        const auto* s = reinterpret_cast<const unsigned char*>(&slot(0));
        bytes.insert(bytes.end(), s, s + sizeof(SoundSlot) * 101);
        return bytes;
    }
};

TEST_F(Lifecycle, ModuleInitRegistersPlayedThenIndicator) {
    // Asserted first so that indexing the first two calls stays inside the log.
    ASSERT_GE(host->lvarCalls.size(), 2u);
    EXPECT_EQ(host->lvarCalls[0].kind, Kind::Register);
    EXPECT_EQ(host->lvarCalls[0].name, "kob_volume_played");
    EXPECT_EQ(host->lvarCalls[1].kind, Kind::Register);
    EXPECT_EQ(host->lvarCalls[1].name, "kob_sound_indicator");
    // The ids kept in state must be the very ones the host handed out at registration.
    EXPECT_EQ(state().volumePlayedId, host->findLvar("kob_volume_played"));
    EXPECT_EQ(state().soundIndicatorId, host->findLvar("kob_sound_indicator"));
}

TEST_F(Lifecycle, StartValuesAreThoseOfALoadedModule) {
    EXPECT_EQ(state().configured, 0);
    EXPECT_EQ(state().slotCount, 100);
    EXPECT_EQ(state().simSoundState, -1);
    EXPECT_EQ(state().displayedSlot, 0);
    EXPECT_EQ(state().pauseProbe.number, 604);
    EXPECT_EQ(state().lastProbeValue, 0.0);
    EXPECT_EQ(state().globalModule, nullptr);
}

TEST_F(Lifecycle, OtherServiceIdsChangeNothing) {
    startWithIni("[Config]\nMaxSounds=3\n");
    const auto before = stateBytes();
    const auto callsBefore = host->lvarCalls.size();
    // Unhandled ids, negatives included, must leave both the state bytes and the lvar call log
    // unchanged.
    for (std::int32_t id : {0, 1, 5, 7, 8, 9, 10, 11, 12, 13, 14, 16, 100, -1, -6})
        module().service(id);
    EXPECT_EQ(stateBytes(), before);
    EXPECT_EQ(host->lvarCalls.size(), callsBefore);
}

TEST_F(Lifecycle, UpdateBeforeConfigureDoesNothing) {
    const auto before = stateBytes();
    // Cleared so that any call made by update shows up.
    host->lvarCalls.clear();
    service(ServiceId::update);
    EXPECT_EQ(stateBytes(), before);
    EXPECT_TRUE(host->lvarCalls.empty());
}

TEST_F(Lifecycle, OnlyTheFirstConfigureReadsAFile) {
    startWithIni("[Config]\nMaxSounds=3\n");
    const std::string firstPath = state().iniPath;
    const auto before = stateBytes();

    // A second header with its own ini path. Configuring through it and then through the first
    // must change nothing, so slotCount stays 3, not 7.
    GaugeHeader otherInstance = module().soundGauge();
    const auto other = dir.write("other.ini", "[Config]\nMaxSounds=7\n").string();
    otherInstance.parameterString = other.c_str();
    module().service(ServiceId::configure, &otherInstance);
    service(ServiceId::configure);

    EXPECT_EQ(stateBytes(), before);
    EXPECT_EQ(state().iniPath, firstPath);
    EXPECT_EQ(state().slotCount, 3);
}

TEST_F(Lifecycle, NullParameterReadsTheDefaultPath) {
    dir.write("Gauges/kob_vorlo.ini", "[Config]\nMaxSounds=4\n");
    // Changes the working directory so that the relative default path resolves under dir.
    WorkingDirectory inside(dir.path());
    module().soundGauge().parameterString = nullptr;
    service(ServiceId::configure);
    EXPECT_EQ(state().configured, 1);
    EXPECT_STREQ(state().iniPath, "./Gauges/kob_vorlo.ini");
    EXPECT_EQ(state().slotCount, 4);
}

TEST_F(Lifecycle, RegisterVariablesRefreshesIdsAndResetsTheVolumeVariable) {
    startWithIni("[Config]\nMaxSounds=2\nVolumeVar=vol\n");
    // Stale values are planted so the test can tell which ones registerVariables rewrites: slots 0
    // and 1 and both ids are refreshed, while slot 2 keeps -9.
    host->set("vol", 42.0);
    slot(0).controlVarId = -7;
    slot(2).controlVarId = -9;
    state().volumePlayedId = -5;
    host->lvarCalls.clear();

    service(ServiceId::registerVariables);

    // The volume variable is reset to -1 whatever it held before.
    EXPECT_EQ(host->value("vol"), -1.0);
    EXPECT_EQ(state().volumePlayedId, host->findLvar("kob_volume_played"));
    EXPECT_EQ(state().volumeVarId, host->findLvar("vol"));
    EXPECT_EQ(slot(0).controlVarId, host->findLvar("kob_xml_id_00"));
    EXPECT_EQ(slot(1).controlVarId, host->findLvar("kob_xml_id_01"));
    EXPECT_EQ(slot(2).controlVarId, -9) << "the stop slot is not refreshed here";
    // Order of calls: played id lookup, then volume variable lookup, then a Set.
    ASSERT_GE(host->lvarCalls.size(), 3u);
    EXPECT_EQ(host->lvarCalls[0].name, "kob_volume_played");
    EXPECT_EQ(host->lvarCalls[1].name, "vol");
    EXPECT_EQ(host->lvarCalls[2].kind, Kind::Set);
}

TEST_F(Lifecycle, RegisterVariablesBeforeConfigureLooksUpEmptyNames) {
    // Before configure the slot names are empty, so all 100 lookups give -1; configuring
    // afterwards fills slots 0 and 1.
    service(ServiceId::registerVariables);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(slot(i).controlVarId, -1) << i;

    startWithIni("[Config]\nMaxSounds=2\n");
    EXPECT_EQ(slot(0).controlVarId, host->findLvar("kob_xml_id_00"));
    EXPECT_EQ(slot(1).controlVarId, host->findLvar("kob_xml_id_01"));
}

TEST_F(Lifecycle, SetupTakesTheSimulatorModuleWhenLoaded) {
    service(ServiceId::setup);
    EXPECT_EQ(state().globalModule, nullptr);
    char simulatorMemory[8192] = {};
    // Registering GLOBAL.DLL makes it findable, so the second setup picks it up, while the first
    // setup left null.
    HMODULE global = platform::registerModule("GLOBAL.DLL", {{"Linkage", simulatorMemory}});
    service(ServiceId::setup);
    EXPECT_EQ(state().globalModule, global);
}

TEST_F(Lifecycle, ShutdownWithNoSlotsClosesTheCheckFile) {
    startWithIni("[Config]\nMaxSounds=0\n");
    // Gives shutdown an open handle to close, so the test can see it reset to null.
    state().wavCheckFile = std::fopen(dir.write("probe.wav", "x").c_str(), "r");
    ASSERT_NE(state().wavCheckFile, nullptr);
    service(ServiceId::shutdown);
    EXPECT_EQ(state().wavCheckFile, nullptr);
    // Shutdown closes the file but leaves configured set.
    EXPECT_EQ(state().configured, 1) << "shutdown resets no field";
}

}  // namespace
}  // namespace kob::test
