// The whole library is linked in beside this: the program only has to link, start and end.
int main()
{
	return 0;
}
