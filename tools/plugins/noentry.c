/* A shared object without the entry symbol: the server must refuse it. */
int OrvxPluginInitialize(void);

int OrvxPluginInitialize(void)
{
    return 1;
}
