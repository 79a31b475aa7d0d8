// A library with C entry points for the run-time loading tests; the kind tells the two builds apart.
extern "C" {

__attribute__((visibility("default"))) int orvTestModuleKind()
{
	return ORV_TEST_MODULE_KIND;
}

__attribute__((visibility("default"))) int orvTestModuleTwice(int value)
{
	return 2 * value;
}
}
