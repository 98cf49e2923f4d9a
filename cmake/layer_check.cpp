// Empty on purpose: linking a layer whole into this program resolves every symbol its
// objects use from the layers it declares, or fails to link.
int main()
{
    return 0;
}
