// A shared library without the automation entry points.
extern "C" int sampleNothing()
{
    return 0;
}
