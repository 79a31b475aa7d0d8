// The classes of module factories as components, and the wrappers that other parts of the program put
// around the instances of a category or of an interface.
#pragma once

#include "foundation/components/FComponentDescription.h"

namespace Morvellan {

class FModule;
struct PClassInfoW;

class FPluginComponent : public FComponentDescription
{
public:
	// Takes over the compatible ids, leaving the given list empty.
	FPluginComponent(FModule* module, const PClassInfoW& info, const char16* modulePath, uint32 architectures,
	                 const char16* snapshotPath, std::vector<FUID>* compatibleIds);
	FPluginComponent(const FPluginComponent& other);
	~FPluginComponent() override;

	MORV_TYPE_TEST(FPluginComponent, FComponentDescription)

	CmObject* clone() const override { return new FPluginComponent(*this); }

	std::u16string getVendor() const override { return vendor; }
	std::u16string getVendorUrl() const override { return utf16FromUtf8(vendorUrl.c_str()); }
	std::u16string getVendorEmail() const override { return utf16FromUtf8(vendorEmail.c_str()); }
	std::u16string getModuleName() const override;
	const FPath* getModulePath() const override;
	FPath* getSnapshotPath() const override;
	bool isModuleNotDiscardable() const override;
	const std::vector<FUID>* getCompatibleClassIDs() const override { return &compatibleIds; }
	FUnknown* createInstance(FUnknown* context) override;
	FUnknown* createObject(bool wrapped) override;

	FModule* getModule() const { return module; }
	// Takes a raw instance out of the list; false when this component did not hand it out.
	bool takeRawInstance(FUnknown* object);

private:
	FUnknown* createBare();

	FModule* module = nullptr;
	FPath* ownModulePath = nullptr;
	FPath* snapshotPath = nullptr;
	std::u16string vendor;
	std::string vendorUrl;
	std::string vendorEmail;
	std::vector<FUnknown*> rawInstances;
	std::vector<FUID> compatibleIds;
};

class FPluginWrapper : public CmObject
{
public:
	using WrapFunction = FUnknown* (*)(CmDelegatingUnknown* wrapper, FPluginComponent* component, FUnknown* context);

	FPluginWrapper(const char8* category, const FUID& interfaceId, WrapFunction wrap)
	    : category(category ? category : ""), interfaceId(interfaceId), wrap(wrap)
	{
	}
	FPluginWrapper(const FPluginWrapper& other) = default;

	MORV_TYPE_TEST(FPluginWrapper, CmObject)

	CmObject* clone() const override { return new FPluginWrapper(*this); }

	std::string category;
	FUID interfaceId;
	WrapFunction wrap;
};

} // namespace Morvellan
