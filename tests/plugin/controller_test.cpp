// The controller object as a host first meets it: its class record, the interfaces it
// answers, and its lifecycle.
#include "controllertesting.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/funknownimpl.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstunits.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace BrakCompressorProVST;
using namespace BrakCompressorProVST::Testing;

// The class ID bytes are checked with the factory; here the rest of the record.
TEST (Controller, FactoryOffersItAsClassOne)
{
	// GetPluginFactory hands back a reference that the caller must release; owned adopts it
	// without adding another.
	IPtr<IPluginFactory> factory = owned (GetPluginFactory ());
	ASSERT_TRUE (factory);
	ASSERT_EQ (factory->countClasses (), 2);
	// U::cast asks the factory for the newer interface and gives an empty pointer when it is not
	// supported, so the assertion has to come before the first use.
	auto factory2 = U::cast<IPluginFactory2> (factory);
	ASSERT_TRUE (factory2);
	PClassInfo2 info {};
	ASSERT_EQ (factory2->getClassInfo2 (1, &info), kResultOk);

	EXPECT_EQ (info.cardinality, PClassInfo::kManyInstances);
	EXPECT_STREQ (info.category, "Component Controller Class");
	EXPECT_STREQ (info.name, "Brakmoor 2.3Controller");
	EXPECT_EQ (info.classFlags, 0u);
	EXPECT_STREQ (info.subCategories, "");
	EXPECT_STREQ (info.vendor, "");
	EXPECT_STREQ (info.version, BRAK_PROJECT_VERSION);
	EXPECT_STREQ (info.sdkVersion, "VST 3.8.0");

	// The class it creates is an edit controller with the table registered.
	IEditController* created = nullptr;
	// The class ID comes from the record just read, which ties the checks above to the object that
	// is really created.
	ASSERT_EQ (factory->createInstance (info.cid, IEditController::iid,
	                                    reinterpret_cast<void**> (&created)),
	           kResultOk);
	ASSERT_NE (created, nullptr);
	IPtr<IEditController> controller = owned (created); // createInstance's reference
	Vst::HostApplication host;
	ASSERT_EQ (controller->initialize (&host), kResultOk);
	EXPECT_EQ (controller->getParameterCount (), kParameterCount);
	// The host is declared after the controller and so is destroyed first; terminate has to run
	// while it still exists.
	controller->terminate ();
}

TEST (Controller, AnswersItsInterfacesButNotUnitInfo)
{
	// No initialize here: the interfaces are queried on a bare object, which therefore needs no
	// terminate either.
	IPtr<BrakCompressorProController> controller = owned (new BrakCompressorProController);
	struct Case
	{
		const char* name;
		// TUID is an array type and cannot be copied in an initialiser, so each case refers to the
		// interface's static ID.
		const TUID& iid;
		bool answered;
	};
	const Case cases[] = {
	    {"IEditController", IEditController::iid, true},
	    {"IEditController2", IEditController2::iid, true},
	    {"IPluginBase", IPluginBase::iid, true},
	    {"IConnectionPoint", IConnectionPoint::iid, true},
	    {"FUnknown", FUnknown::iid, true},
	    {"IDependent", IDependent::iid, true},
	    {"FObject", FObject::iid, true},
	    // all parameters sit in the root unit: no unit information
	    {"IUnitInfo", IUnitInfo::iid, false},
	    {"IComponent", IComponent::iid, false},
	};
	for (const Case& k : cases)
	{
		SCOPED_TRACE (k.name);
		void* obj = reinterpret_cast<void*> (0x1); // must be overwritten either way
		const tresult result = controller->queryInterface (k.iid, &obj);
		if (k.answered)
		{
			EXPECT_EQ (result, kResultOk);
			EXPECT_NE (obj, nullptr);
			// A successful query adds a reference that must be given back. The check stays because
			// a failed EXPECT_NE does not stop the test.
			if (obj)
				static_cast<FUnknown*> (obj)->release ();
		}
		else
		{
			EXPECT_EQ (result, kNoInterface);
			EXPECT_EQ (obj, nullptr);
		}
	}
}

TEST (Controller, StartsAtTwoToOneAndFourTimesOversamplingWithDefaultsAtZero)
{
	ControllerHarness c;
	EXPECT_EQ (c.controller->getParameterCount (), kParameterCount);
	// Entry 2 of a list whose last index is 10: 2 / 10 = 0.2. Oversampling below is entry 1 with
	// last index 4: 1 / 4 = 0.25.
	EXPECT_EQ (c.value (kParamRatio), 0.2);
	EXPECT_EQ (c.display (kParamRatio), "2:1");
	EXPECT_EQ (c.value (kParamOversample), 0.25);
	EXPECT_EQ (c.display (kParamOversample), "4X");

	// The defaults reported to the host stay at the first entries.
	for (int32 index : {2, 15})
	{
		// Rows 2 and 15 are ratio and oversampling. A reported default of 0 means "1:1" and "OFF",
		// although the controller starts at "2:1" and "4X".
		ParameterInfo info {};
		ASSERT_EQ (c.controller->getParameterInfo (index, info), kResultOk);
		EXPECT_EQ (info.defaultNormalizedValue, 0.0) << "index " << index;
	}
	// Every other parameter starts at its default.
	for (int32 index = 0; index < kParameterCount; ++index)
	{
		ParameterInfo info {};
		ASSERT_EQ (c.controller->getParameterInfo (index, info), kResultOk);
		if (info.id != kParamRatio && info.id != kParamOversample)
		{
			EXPECT_EQ (c.value (info.id), info.defaultNormalizedValue) << "id " << info.id;
		}
	}
}

TEST (Controller, SecondInitializeRegistersNothingAgain)
{
	ControllerHarness c;
	Vst::HostApplication otherHost;
	// The harness has already initialised the controller, so this call must be refused; a second
	// registration would raise the count.
	EXPECT_EQ (c.controller->initialize (&otherHost), kResultFalse);
	EXPECT_EQ (c.controller->getParameterCount (), kParameterCount);
}

TEST (Controller, TerminateRemovesTheParameters)
{
	// Built by hand, because ControllerHarness would call terminate a second time in its
	// destructor.
	IPtr<BrakCompressorProController> controller = owned (new BrakCompressorProController);
	Vst::HostApplication host;
	ASSERT_EQ (controller->initialize (&host), kResultOk);
	EXPECT_EQ (controller->terminate (), kResultOk);
	EXPECT_EQ (controller->getParameterCount (), 0);
	// The object is still alive through its pointer, but the ID no longer finds a parameter, so
	// the edit is refused.
	EXPECT_EQ (controller->setParamNormalized (kParamRatio, 0.5), kResultFalse);
}
