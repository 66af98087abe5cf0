// The class factory and module entry as a host sees them, called in-process: what
// GetPluginFactory describes, the class IDs it hands over, its reference counting and
// lifetime, and the nesting of ModuleEntry/ModuleExit.
#include "vst3/factory/classids.h"

#include "public.sdk/source/main/moduleinit.h"
#include "public.sdk/source/main/pluginfactory.h"
#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" bool ModuleEntry (void* sharedLibraryHandle);
extern "C" bool ModuleExit ();

namespace {

using namespace Steinberg;
using namespace BrakCompressorProVST;

using Bytes16 = std::array<uint8_t, 16>;

// The bytes of the two class IDs as this platform's SDK hands them to a host. Windows
// uses the COM layout (first word little-endian, second word as two little-endian
// halves, last two words big-endian); elsewhere the SDK keeps the four words big-endian.
#if COM_COMPATIBLE
constexpr Bytes16 kProcessorBytes = {0x8E, 0xCC, 0xF9, 0x0C, 0xE0, 0x42, 0x70, 0x6A,
                                     0x53, 0x65, 0x2F, 0x16, 0x3C, 0xE6, 0x33, 0x90};
constexpr Bytes16 kControllerBytes = {0xF2, 0x0A, 0xB6, 0x1C, 0x94, 0xDE, 0x62, 0x91,
                                      0x61, 0xDF, 0xE1, 0xAA, 0x9B, 0x77, 0x98, 0xAD};
#else
constexpr Bytes16 kProcessorBytes = {0x0C, 0xF9, 0xCC, 0x8E, 0x42, 0xE0, 0x6A, 0x70,
                                     0x53, 0x65, 0x2F, 0x16, 0x3C, 0xE6, 0x33, 0x90};
constexpr Bytes16 kControllerBytes = {0x1C, 0xB6, 0x0A, 0xF2, 0xDE, 0x94, 0x91, 0x62,
                                      0x61, 0xDF, 0xE1, 0xAA, 0x9B, 0x77, 0x98, 0xAD};
#endif

Bytes16 bytesOf (const TUID id)
{
	Bytes16 out;
	std::memcpy (out.data (), id, out.size ());
	return out;
}

Bytes16 bytesOf (const FUID& id)
{
	TUID tuid;
	id.toTUID (tuid);
	return bytesOf (tuid);
}

// An 8-bit text field as the factory hands it over: the text, then zero bytes to the end
// of the field.
::testing::AssertionResult isField (const char8* field, size_t size, const std::string& text)
{
	const std::string actual (field, strnlen (field, size));
	if (actual != text)
		return ::testing::AssertionFailure () << "\"" << actual << "\" != \"" << text << "\"";
	for (size_t i = text.size (); i < size; ++i)
		if (field[i] != 0)
			return ::testing::AssertionFailure () << "byte " << i << " after \"" << text
			                                      << "\" is not zero";
	return ::testing::AssertionSuccess ();
}

std::string toAscii (const char16* text, int32 size)
{
	char8 buffer[256] = {};
	UString (const_cast<char16*> (text), size).toAscii (buffer, sizeof (buffer));
	return buffer;
}

// Holds the reference that GetPluginFactory hands over and gives it back at the end.
struct FactoryTest : ::testing::Test
{
	IPtr<IPluginFactory> factory = owned (GetPluginFactory ());
};

TEST_F (FactoryTest, DescribesTheVendorAndGivesUnicodeClassInfo)
{
	PFactoryInfo info;
	// Garbage beforehand, so that missing zero padding shows.
	std::memset (static_cast<void*> (&info), 0xAA, sizeof (info));
	ASSERT_EQ (factory->getFactoryInfo (&info), kResultOk);
	EXPECT_TRUE (isField (info.vendor, PFactoryInfo::kNameSize, "Orvane Audio"));
	EXPECT_TRUE (isField (info.url, PFactoryInfo::kURLSize, ""));
	const std::string email (info.email, strnlen (info.email, PFactoryInfo::kEmailSize));
	EXPECT_NE (email.find ('@'), std::string::npos) << email;
	EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);
	EXPECT_EQ (info.flags, 16);
}

TEST_F (FactoryTest, ListsTheProcessorThenTheController)
{
	ASSERT_EQ (factory->countClasses (), 2);

	FUnknownPtr<IPluginFactory2> factory2 (factory);
	ASSERT_TRUE (factory2);

	PClassInfo2 processor;
	std::memset (static_cast<void*> (&processor), 0xAA, sizeof (processor));
	ASSERT_EQ (factory2->getClassInfo2 (0, &processor), kResultOk);
	EXPECT_EQ (bytesOf (processor.cid), kProcessorBytes);
	EXPECT_EQ (processor.cardinality, PClassInfo::kManyInstances);
	EXPECT_EQ (processor.cardinality, 0x7FFFFFFF);
	EXPECT_TRUE (isField (processor.category, PClassInfo::kCategorySize, "Audio Module Class"));
	EXPECT_TRUE (isField (processor.name, PClassInfo::kNameSize, "Brakmoor 2.3"));
	EXPECT_EQ (processor.classFlags, 1u); // kDistributable
	EXPECT_TRUE (isField (processor.subCategories, PClassInfo2::kSubCategoriesSize, "Fx|Dynamics"));
	EXPECT_TRUE (isField (processor.vendor, PClassInfo2::kVendorSize, ""));
	EXPECT_TRUE (isField (processor.version, PClassInfo2::kVersionSize, BRAK_PROJECT_VERSION));
	EXPECT_TRUE (isField (processor.sdkVersion, PClassInfo2::kVersionSize, "VST 3.8.0"));

	// The plain IPluginFactory view of the same record.
	PClassInfo plain;
	ASSERT_EQ (factory->getClassInfo (0, &plain), kResultOk);
	EXPECT_EQ (bytesOf (plain.cid), kProcessorBytes);
	EXPECT_TRUE (isField (plain.category, PClassInfo::kCategorySize, "Audio Module Class"));
	EXPECT_TRUE (isField (plain.name, PClassInfo::kNameSize, "Brakmoor 2.3"));

	PClassInfo2 controller;
	ASSERT_EQ (factory2->getClassInfo2 (1, &controller), kResultOk);
	EXPECT_EQ (bytesOf (controller.cid), kControllerBytes);
	EXPECT_TRUE (
	    isField (controller.category, PClassInfo::kCategorySize, "Component Controller Class"));

	EXPECT_NE (factory2->getClassInfo2 (2, &controller), kResultOk);
}

TEST (ClassIdTest, ConstantsGiveThisPlatformsBytes)
{
	EXPECT_EQ (bytesOf (kProcessorClassId), kProcessorBytes);
	EXPECT_EQ (bytesOf (kControllerClassId), kControllerBytes);
}

TEST_F (FactoryTest, UnicodeClassInfoCarriesTheSameTexts)
{
	FUnknownPtr<IPluginFactory2> factory2 (factory);
	FUnknownPtr<IPluginFactory3> factory3 (factory);
	ASSERT_TRUE (factory2);
	ASSERT_TRUE (factory3);

	for (int32 index = 0; index < factory->countClasses (); ++index)
	{
		SCOPED_TRACE (index);
		PClassInfo2 narrow;
		PClassInfoW wide;
		ASSERT_EQ (factory2->getClassInfo2 (index, &narrow), kResultOk);
		ASSERT_EQ (factory3->getClassInfoUnicode (index, &wide), kResultOk);

		EXPECT_EQ (bytesOf (wide.cid), bytesOf (narrow.cid));
		EXPECT_EQ (wide.cardinality, narrow.cardinality);
		EXPECT_STREQ (wide.category, narrow.category);
		EXPECT_EQ (toAscii (wide.name, PClassInfo::kNameSize), narrow.name);
		EXPECT_EQ (wide.classFlags, narrow.classFlags);
		EXPECT_STREQ (wide.subCategories, narrow.subCategories);
		EXPECT_EQ (toAscii (wide.vendor, PClassInfoW::kVendorSize), narrow.vendor);
		EXPECT_EQ (toAscii (wide.version, PClassInfoW::kVersionSize), narrow.version);
		EXPECT_EQ (toAscii (wide.sdkVersion, PClassInfoW::kVersionSize), narrow.sdkVersion);
	}
}

TEST_F (FactoryTest, SecondCallReturnsTheSameObjectWithOneMoreReference)
{
	// The fixture holds the first call's reference.
	IPluginFactory* second = GetPluginFactory ();
	EXPECT_EQ (second, factory.get ());
	// addRef answers the new count: ours, the second call's, and this one.
	EXPECT_EQ (second->addRef (), 3u);
	EXPECT_EQ (second->release (), 2u);
	EXPECT_EQ (second->release (), 1u);
}

TEST (FactoryLifetimeTest, LastReleaseClearsTheFactorySoTheNextCallBuildsAFreshOne)
{
	IPluginFactory* first = GetPluginFactory ();
	ASSERT_EQ (gPluginFactory, first);
	EXPECT_EQ (first->release (), 0u);
	EXPECT_EQ (gPluginFactory, nullptr);

	IPluginFactory* fresh = GetPluginFactory ();
	ASSERT_NE (fresh, nullptr);
	EXPECT_EQ (fresh->addRef (), 2u); // a new object: one reference plus this one
	fresh->release ();
	// Registered once, not on top of an earlier factory's classes.
	EXPECT_EQ (fresh->countClasses (), 2);
	EXPECT_EQ (fresh->release (), 0u);
}

TEST_F (FactoryTest, CreatesTheProcessorWhichNamesItsController)
{
	TUID processorId;
	kProcessorClassId.toTUID (processorId);
	Vst::IComponent* component = nullptr;
	ASSERT_EQ (factory->createInstance (processorId, Vst::IComponent::iid,
	                                    reinterpret_cast<void**> (&component)),
	           kResultOk);
	ASSERT_NE (component, nullptr);

	TUID controllerId = {};
	EXPECT_EQ (component->getControllerClassId (controllerId), kResultOk);
	EXPECT_EQ (bytesOf (controllerId), bytesOf (kControllerClassId));
	EXPECT_EQ (bytesOf (controllerId), kControllerBytes);

	FUnknownPtr<Vst::IAudioProcessor> processor (component);
	EXPECT_TRUE (processor);
	processor = nullptr;
	// The host's reference is the only one.
	EXPECT_EQ (component->release (), 0u);
}

TEST_F (FactoryTest, CreatesTheControllerAndRefusesUnknownClasses)
{
	TUID controllerId;
	kControllerClassId.toTUID (controllerId);
	Vst::IEditController* controller = nullptr;
	ASSERT_EQ (factory->createInstance (controllerId, Vst::IEditController::iid,
	                                    reinterpret_cast<void**> (&controller)),
	           kResultOk);
	ASSERT_NE (controller, nullptr);
	EXPECT_EQ (controller->release (), 0u);

	// The processor is not an edit controller, and an unknown class ID makes nothing.
	TUID processorId;
	kProcessorClassId.toTUID (processorId);
	void* object = nullptr;
	EXPECT_NE (factory->createInstance (processorId, Vst::IEditController::iid, &object),
	           kResultOk);
	EXPECT_EQ (object, nullptr);
	const TUID unknownId = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
	EXPECT_NE (factory->createInstance (unknownId, Vst::IComponent::iid, &object), kResultOk);
	EXPECT_EQ (object, nullptr);
}

// Counts how often the SDK's module initialiser list runs, beside the VSTGUI start-up
// and shut-down that the editor support registers in the same list.
int initialiserRuns = 0;
int terminatorRuns = 0;
const ModuleInitializer countInit ([] () { ++initialiserRuns; });
const ModuleTerminator countExit ([] () { ++terminatorRuns; });

// Each scenario runs in a fresh child process: the SDK's VSTGUI start-up takes a reference
// to the class factory that it keeps until the module (here: the process) goes away,
// which would change the reference counts the factory tests above observe.
// A scenario collects what went wrong; the child reports it and exits non-zero.
struct Scenario
{
	std::string failures;
	void check (bool condition, const char* what)
	{
		if (!condition)
			failures += std::string (what) + "; ";
	}
	[[noreturn]] void finish () const
	{
		if (!failures.empty ())
			std::fprintf (stderr, "%s\n", failures.c_str ());
		std::exit (failures.empty () ? 0 : 1);
	}
};

void nestedEntriesAndExits ()
{
	Scenario s;
	// No real module handle in-process: the toolkit works without one.
	s.check (ModuleEntry (nullptr), "first ModuleEntry succeeds");
	s.check (initialiserRuns == 1, "first ModuleEntry runs the initialisers");
	s.check (ModuleEntry (nullptr), "nested ModuleEntry succeeds");
	s.check (initialiserRuns == 1, "nested ModuleEntry only counts");

	s.check (ModuleExit (), "inner ModuleExit succeeds");
	s.check (terminatorRuns == 0, "inner ModuleExit only counts");
	s.check (ModuleExit (), "outer ModuleExit succeeds");
	s.check (terminatorRuns == 1, "outer ModuleExit runs the terminators");
	s.check (initialiserRuns == 1, "initialisers ran once in all");
	s.finish ();
}

void unbalancedExit ()
{
	Scenario s;
	s.check (!ModuleExit (), "ModuleExit without ModuleEntry is refused");
	s.check (terminatorRuns == 0, "a refused exit runs no terminator");
	// The refused exit must not have counted: the next entry is a first one again.
	s.check (ModuleEntry (nullptr), "ModuleEntry after the refused exit succeeds");
	s.check (initialiserRuns == 1, "ModuleEntry after the refused exit initialises");
	s.check (ModuleExit (), "its ModuleExit succeeds");
	s.check (terminatorRuns == 1, "its ModuleExit terminates");
	s.finish ();
}

// Each scenario runs in a child whose module counts no test before it has touched: a
// freshly started copy of this program. Under an emulator the program cannot be started
// again (the kernel does not know how to run it); ctest sets BRAK_FORK_DEATH_TESTS there
// and runs every test in a process of its own, so a forked child is just as fresh.
void inFreshChild ()
{
	GTEST_FLAG_SET (death_test_style, std::getenv ("BRAK_FORK_DEATH_TESTS") ? "fast" : "threadsafe");
}

TEST (ModuleEntryTest, NestedEntriesInitialiseOnceAndTheLastExitTerminates)
{
	inFreshChild ();
	EXPECT_EXIT (nestedEntriesAndExits (), ::testing::ExitedWithCode (0), "");
}

TEST (ModuleEntryTest, UnbalancedExitIsRefusedAndLeavesTheCountIntact)
{
	inFreshChild ();
	EXPECT_EXIT (unbalancedExit (), ::testing::ExitedWithCode (0), "");
}

} // namespace
