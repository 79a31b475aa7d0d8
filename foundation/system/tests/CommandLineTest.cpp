// The command line from the program entry's arguments.
#include "foundation/system/CommandLine.h"

#include <gtest/gtest.h>

namespace Morvellan::System {
namespace {

TEST(CommandLineTest, FindIsExactAndSizeCountsTheProgramPath)
{
	const char* argv[] = {"/opt/orvessa/Orvessa", "--std_time", "", "--x=1"};
	setProcessArguments(4, argv);
	installCommandLine();
	Model::ICommandLine* line = Model::getCommandLine();
	EXPECT_EQ(line->size(), 4u);
	ASSERT_NE(line->find("--std_time"), line->end());
	EXPECT_EQ(*line->find("--std_time"), "--std_time");
	EXPECT_EQ(line->find("--std_time"), line->begin() + 1);
	for (const char* absent : {"--system_time", "--STD_TIME", "--std", "--std_time ", "--x"})
		EXPECT_EQ(line->find(absent), line->end()) << absent;
	EXPECT_EQ(line->find(""), line->begin() + 2);

	// Without options only the program path is there; the provider reads the arguments afresh.
	setProcessArguments(1, argv);
	installCommandLine();
	EXPECT_EQ(Model::getCommandLine()->size(), 1u);
	EXPECT_EQ(Model::getCommandLine()->find(""), Model::getCommandLine()->end());
	Model::commandLineProvider = nullptr;
}

} // namespace
} // namespace Morvellan::System
