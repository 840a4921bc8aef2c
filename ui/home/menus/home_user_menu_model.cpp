/*
 * Turns the sign-in facts into the texts, icon and colour of the user menu in one pass, without
 * touching a widget or a store. The guest flag picks the header texts and the account entry. The
 * initial is cut from whichever name was chosen, so the name has to be settled first.
 */
#include "home/menus/home_user_menu_model.h"

#include "app_translations.h"

HomeUserMenuModel HomeUserMenuModel::of(const Facts &facts)
{
    const auto t = [&facts](const char *key) { return facts.texts(QString::fromLatin1(key)); };
    HomeUserMenuModel model;
    if (facts.guest) {
        model.name = t("guest_menu_name");
        model.secondLine = t("guest_menu_hint");
    } else {
        model.name = !facts.displayName.isEmpty() ? facts.displayName
                     : !facts.email.isEmpty()     ? facts.email
                                                  : QStringLiteral("User");
        model.secondLine =
            !facts.email.isEmpty() ? facts.email : QString::fromLatin1(placeholderEmail);
    }
    // Without a display name the address already serves as the name, so a second line would only
    // repeat it.
    model.showsSecondLine = model.secondLine != model.name;
    // The first whole character: a surrogate pair or a letter with its marks stays together.
    if (model.name.isEmpty()) {
        model.initial = QStringLiteral("U");
    } else {
        // For "e", a combining acute and "va", the length grows from 1 to 2, so the accent stays
        // on its letter.
        int length = model.name.at(0).isHighSurrogate() && model.name.size() > 1 ? 2 : 1;
        while (length < model.name.size() && model.name.at(length).isMark())
            ++length;
        model.initial = model.name.left(length).toUpper();
    }
    model.accountValue = facts.guest ? QStringLiteral("create_account") : QStringLiteral("account");
    model.accountIcon = facts.guest ? Icon::PersonAdd : Icon::Person;
    model.accountLabel = t(facts.guest ? "guest_banner_create_account" : "home_user_menu_account");
    model.signOutLabel = t("home_user_menu_sign_out");
    if (!facts.version.isEmpty())
        model.versionLine = facts.texts(QStringLiteral("app_version_menu"),
                                        {{QStringLiteral("version"), facts.version}});
    // Dark ink needs grayscale and dark together; either one alone leaves the initial white.
    model.initialColour = facts.grayscale && facts.dark ? QColor(0x0F172A) : QColor(Qt::white);
    return model;
}
