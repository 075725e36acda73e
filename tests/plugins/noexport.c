/* A shared library that is not a plugin: it lacks the init export. */
__attribute__((visibility("default"))) int NotAPluginInit(void)
{
    return 1;
}
