#include "foundation/util/PathBrowser.h"

#include "foundation/path/FNPath.h"

#include <gtest/gtest.h>

using namespace Morvellan;

namespace {

struct Callback : IPathBrowser::IBrowseCallback
{
	void onEvent(FUnknown*) override { ++events; }
	void onResult(bool found, IPathBrowser::IResultList* list) override
	{
		results.push_back(found);
		count = list ? list->getCount() : -1;
	}
	int events = 0;
	std::vector<bool> results;
	int32 count = 0;
};

class OneFileDialog : public PathBrowser::IDialog
{
public:
	PathBrowser::ItemSet run(PathBrowser::BrowseRequest& request) override
	{
		lastMode = request.mode;
		request.callback->onSelectionChanged(nullptr);
		request.callback->onFileTypeChanged(0);
		PathBrowser::ItemSet items;
		items.add(new FNPath(std::string("/tmp/chosen.wav")));
		return items;
	}
	int32 lastMode = -1;
};

class FixedProvider : public Core::ITProvider<PathBrowser::IDialog>
{
public:
	explicit FixedProvider(PathBrowser::IDialog* dialog) : dialog(dialog) {}
	PathBrowser::IDialog* get() override { return dialog; }
	bool set(PathBrowser::IDialog* replacement) override
	{
		dialog = replacement;
		return true;
	}
	PathBrowser::IDialog* dialog;
};

} // namespace

TEST(PathBrowserTest, WithoutDialogBrowseReportsNothingFound)
{
	IPathBrowser::IFactory* factory = IPathBrowser::getFactory();
	IPathBrowser::IConfiguration* configuration = factory->createConfiguration();
	Callback callback;
	EXPECT_EQ(factory->browse(0, configuration, &callback), resultOk);
	EXPECT_EQ(callback.results, std::vector<bool>{false});
	EXPECT_EQ(callback.count, -1);
	EXPECT_EQ(factory->browse(0, nullptr, &callback), resultInvalidArgument);
	EXPECT_EQ(factory->browse(0, configuration, nullptr), resultInvalidArgument);
	configuration->release();
}

TEST(PathBrowserTest, RegisteredDialogRunsTheRequestAndModeSevenKeepsTheMode)
{
	OneFileDialog dialog;
	FixedProvider provider(&dialog);
	PathBrowser::dialogProvider = &provider;
	IPathBrowser::IFactory* factory = IPathBrowser::getFactory();
	IPathBrowser::IConfiguration* configuration = factory->createConfiguration();
	Callback callback;
	EXPECT_EQ(factory->browse(2, configuration, &callback), resultOk);
	EXPECT_EQ(dialog.lastMode, 2);
	EXPECT_EQ(factory->browse(7, configuration, &callback), resultOk);
	EXPECT_EQ(dialog.lastMode, 2);
	EXPECT_EQ(callback.results, (std::vector<bool>{true, true}));
	EXPECT_EQ(callback.count, 1);
	EXPECT_EQ(callback.events, 2); // the type change carries no object
	// A refresh looks the dialog up again: nothing is registered in the application, so the silent one.
	EXPECT_NE(PathBrowser::getDialog(true), &dialog);
	PathBrowser::dialogProvider = nullptr;
	configuration->release();
}

TEST(PathBrowserTest, ConfigurationOptionsAndTexts)
{
	IPathBrowser::IConfiguration* configuration = IPathBrowser::getFactory()->createConfiguration();
	void* face = nullptr;
	ASSERT_EQ(configuration->queryInterface(IPathBrowser::IConfigImpl::iid.toTUID(), &face), resultOk);
	auto* impl = static_cast<IPathBrowser::IConfigImpl*>(face);
	PathBrowser::BrowseRequest* request = impl->getRequest();
	EXPECT_TRUE(request->resolveAliases);
	configuration->setOptions(0);
	EXPECT_FALSE(request->resolveAliases);
	configuration->setOptions(2 | 32);
	EXPECT_TRUE(request->packagesAsFolders);
	EXPECT_TRUE(request->noNewFolders);
	EXPECT_EQ(configuration->setTitle(nullptr), resultInvalidArgument);
	EXPECT_EQ(configuration->setDefaultsLocation("Paths", nullptr), resultInvalidArgument);
	EXPECT_EQ(configuration->addFileType("Wave", "wav", "com.microsoft.waveform-audio", "audio/wav"), resultOk);
	EXPECT_EQ(request->fileTypes.size(), 1u);
	EXPECT_EQ(configuration->setInitialPath(nullptr), resultOk);
	EXPECT_NE(request->initialPath, nullptr);
	impl->release();
	configuration->release();
}
