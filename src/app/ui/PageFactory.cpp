#include "app/ui/PageFactory.h"

#include "app/ui/EmailPage.h"
#include "app/ui/HomePage.h"
#include "app/ui/ShellPage.h"

Page *createPage(const QString &key, Form1 *main)
{
    if (key == QLatin1String("HOME"))
        return new HomePage(main);
    if (key == QLatin1String("EMAIL"))
        return new EmailPage(main);
    return new ShellPage(key, main);
}
