// The index of the program's screens, docs/forms.md, made from the menu map
// (engine/app/mdl_menu_map.cpp) and the form registry (screens/app/program_forms.cpp):
//   forms_index <source folder> --write docs/forms.md   writes it (cmake --build <dir> --target forms_doc)
//   forms_index <source folder> --check docs/forms.md   fails when the file differs (ctest build.forms_doc_current)
// For each menu item and key: its menu, caption, key and form; for each registered form: the
// file that declares it, the menu entries that reach it, and the forms it opens, read from
// its source files (and its base screens'); then the forms not in the registry.
#include "engine/app/mdl_menu_map.h"
#include "screens/app/program_forms.h"
#include "screens/platform/forms/form_openers.h"
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>
#include <map>
#include <set>

namespace {

struct SourceTree {
    QDir src;
    std::map<QString, QString> header_of;  // class name -> header, relative to the checkout
    std::map<QString, QString> base_of;    // class name -> its first base class
    std::map<QString, QString> text_of;    // source file (relative) -> its text

    explicit SourceTree(const QString& checkout) : src(QDir(QFileInfo(checkout).absoluteFilePath()).filePath("src"))
    {
        static const QRegularExpression class_decl(
            QStringLiteral(R"(^class\s+(\w+)\s*(?:final\s*)?(?::\s*public\s+(\w+))?[^;]*$)"),
            QRegularExpression::MultilineOption);
        QDirIterator it(src.path(), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QString rel = "src/" + src.relativeFilePath(path);
            const QString text = QString::fromUtf8(f.readAll());
            text_of[rel] = text;
            if (!rel.endsWith(".h")) continue;
            for (auto m = class_decl.globalMatch(text); m.hasNext();) {
                const auto c = m.next();
                if (!header_of.count(c.captured(1))) header_of[c.captured(1)] = rel;
                if (!c.captured(2).isEmpty()) base_of[c.captured(1)] = c.captured(2);
            }
        }
    }

    // The source files of a class: the .cpp files beside its header whose names begin with
    // the header's name (frm_lot_details.cpp, frm_lot_details_commands.cpp, ...).
    QStringList files_of(const QString& cls) const
    {
        QStringList out;
        const auto h = header_of.find(cls);
        if (h == header_of.end()) return out;
        const QString stem = h->second.chopped(2);
        for (const auto& [rel, text] : text_of)
            if (rel.endsWith(".cpp") && (rel == stem + ".cpp" || rel.startsWith(stem + "_"))) out << rel;
        return out;
    }

    // The forms a class opens: by the registry, by loading and showing them, through the
    // road links (main menu, dashboard, trading account, firm details), here or in its base
    // screen.
    std::set<QString> opened_by(const QString& cls) const
    {
        static const QRegularExpression by_name(
            QStringLiteral(R"re(\b(?:open_form|open_form_over_caller|form_opener|request_opener<\w+>)\("(\w+)"[,)])re"));
        static const QRegularExpression by_class(QStringLiteral(
            R"(\b(?:forms::get<(\w+)>\(\)->show\w*|show_modeless_form<(\w+)>|show_over_opener\(forms::get<(\w+)>\(\)\)))"));
        static const std::map<QString, QString> roads = {
            {"road_links().main_menu", "frm_main_form_mer"}, {"open_main_menu()", "frm_main_form_mer"},
            {"road_links().dashboard", "frm_bar_dashboard"}, {"show_dashboard()", "frm_bar_dashboard"},
            {"road_links().trading", "frm_trading"},          {"show_trading_form()", "frm_trading"},
            {"road_links().firm_details", "frm_edit_sp_Dtls"}, {"show_firm_details_editor()", "frm_edit_sp_Dtls"},
        };
        std::set<QString> out;
        QStringList files = files_of(cls);
        for (QString c = cls; base_of.count(c) && base_of.at(c) != "Form";) {
            c = base_of.at(c);
            files << files_of(c);
        }
        for (const QString& rel : files) {
            const QString& text = text_of.at(rel);
            for (auto m = by_name.globalMatch(text); m.hasNext();) out.insert(m.next().captured(1));
            for (auto m = by_class.globalMatch(text); m.hasNext();) {
                const auto c = m.next();
                for (int i = 1; i <= 3; ++i)
                    if (!c.captured(i).isEmpty()) out.insert(c.captured(i));
            }
            for (const auto& [call, form] : roads)
                if (text.contains(call)) out.insert(form);
        }
        out.erase(cls);
        return out;
    }

    // Every screen class: the forms runtime's Form and the classes that derive from it.
    std::set<QString> forms() const
    {
        std::set<QString> out;
        for (const auto& [cls, header] : header_of) {
            QString c = cls;
            for (int depth = 0; depth < 8 && base_of.count(c); ++depth) {
                c = base_of.at(c);
                if (c == "Form") {
                    out.insert(cls);
                    break;
                }
            }
        }
        return out;
    }
};

QString cell(QString text)
{
    text.replace('|', "\\|");
    return text.trimmed();
}

QString code(const QString& text) { return text.isEmpty() ? QString() : "`" + text + "`"; }

// The captions of the menus an entry stands in, outermost first.
QString menu_path(const MenuEntry& e)
{
    QStringList path;
    for (QString parent = e.parent; !parent.isEmpty();) {
        const MenuEntry* p = find_menu_entry(parent);
        if (!p) break;
        path.prepend(p->caption);
        parent = p->parent;
    }
    return path.join(" > ");
}

// When an entry stands on the menu, and how to reach its form where it does not: from the
// entry's own rule and its menus' (the first that is not "always"), the right that guards
// it, and the forms that open its form themselves.
QString shown_text(const MenuEntry& e, const std::set<QString>& opened_by)
{
    MenuShow shown = e.shown;
    MenuGuard guard = e.guard;
    for (QString parent = e.parent; !parent.isEmpty();) {
        const MenuEntry* p = find_menu_entry(parent);
        if (!p) break;
        if (shown == MenuShow::always) shown = p->shown;
        if (guard == MenuGuard::none) guard = p->guard;
        parent = p->parent;
    }
    QStringList others;
    for (const QString& f : opened_by)
        if (f != "frm_main_form_mer") others << code(f);
    const QString reached = others.isEmpty() ? QString("not reached from any other screen")
                                             : "reached from " + others.join(", ");
    if (e.kind == MenuKind::key) return "a key of the main menu";
    switch (shown) {
    case MenuShow::never: return "never on the menu (hidden by design); " + reached;
    case MenuShow::ind_wt_on: return "while IND/WT in cnI.ini is `YES`";
    case MenuShow::ind_wt_off: return "unless IND/WT in cnI.ini is `YES`";
    case MenuShow::cash_old:
        return "while the firm keeps separate cash and bank books (\"Cash Entry System\" ticked in \"Alter Company "
               "Details\", F2 on \"Select Firm\")";
    case MenuShow::cash_new: return "while \"Cash Entry System\" in \"Alter Company Details\" is not ticked";
    case MenuShow::always: break;
    }
    if (guard == MenuGuard::user_administrator)
        return "only to an administrator of a multi-user sign-in, which the program's sign-in (the firm's password) "
               "never makes: not shown; " + reached;
    return "always";
}

QString index_text(const SourceTree& tree)
{
    const QStringList registered = registered_form_names();
    const std::set<QString> known(registered.begin(), registered.end());
    std::map<QString, QStringList> reached_by;
    const std::set<QString> all = tree.forms();
    std::map<QString, std::set<QString>> opens, openers;
    for (const QString& form : all) {
        opens[form] = tree.opened_by(form);
        for (const QString& o : opens[form]) openers[o].insert(form);
    }
    QString out;
    QTextStream s(&out);
    s << "# The screens\n\n"
         "Made by `cmake --build build --target forms_doc` from the menu map (`src/engine/app/mdl_menu_map.cpp`) and\n"
         "the form registry (`src/screens/app/program_forms.cpp`); the check `build.forms_doc_current` fails while\n"
         "this file differs from what they give. Do not edit it by hand.\n\n"
         "## By caption\n\n"
         "Every menu item and key of the main menu that opens a form. A form chosen when the entry is\n"
         "used (by a setting or the firm's options) shows the one it opens by default. \"Shown\" says\n"
         "when the entry stands on the menu (the settings are those of `docs/settings.md`; without a\n"
         "multi-user sign-in every right is granted) and, for an entry the menu never shows, the\n"
         "screens that open its form themselves.\n\n"
         "A commodity is added in Edit > Edit Item (`frm_gst_item`: its name, HSN code, unit and tax\n"
         "rates; F6 in Cash Sales opens it too, and a GST bill opens it by itself while no commodity\n"
         "has its GST details), or by the Market Rates screen (Edit > Market Rates), whose save of\n"
         "rates for a name not yet listed adds it. Create > Commodity is hidden by design.\n\n"
         "Contact Us (`frm_contact_us`, which shows the SUPPORT settings) is a hidden item of the\n"
         "main menu by design, and a hidden item is not reached by any key either: no screen shows\n"
         "it, and the SUPPORT settings are shown nowhere until the item is offered.\n\n"
         "| Menu | Caption | Key | Form | File | Shown |\n|---|---|---|---|---|---|\n";
    for (const MenuEntry& e : menu_entries()) {
        if (e.kind == MenuKind::menu || e.kind == MenuKind::submenu) continue;
        const MenuEntry* followed = e.same_as.isEmpty() ? &e : find_menu_entry(e.same_as);
        if (!followed || followed->target.isEmpty()) continue;
        const QString form = followed->target;
        const QString caption = e.caption;
        const QString key = e.shortcut.isEmpty() ? (e.name == "mouse_right" ? QString("right click") : QString())
                                                 : e.shortcut.toString(QKeySequence::PortableText);
        QString shown_form = code(form);
        if (followed->decide) shown_form += " (chosen when used)";
        if (!known.count(form)) shown_form += " (not in the program)";
        const auto h = tree.header_of.find(form);
        s << "| " << cell(menu_path(e)) << " | " << cell(caption) << " | " << cell(key) << " | " << shown_form << " | "
          << (h == tree.header_of.end() ? QString() : code(h->second)) << " | " << cell(shown_text(e, openers[form]))
          << " |\n";
        QString reach = menu_path(e);
        reach = (reach.isEmpty() ? QString() : reach + " > ") + (e.kind == MenuKind::key ? key : e.caption);
        reached_by[form] << reach.trimmed();
    }
    s << "\n## By form\n\n"
         "Every form in the form registry: the file that declares it, the menu entries that reach it,\n"
         "and the forms it opens (by the registry, by itself or through the road links).\n\n"
         "| Form | File | Reached from the menu as | Opens |\n|---|---|---|---|\n";
    const auto listed = [](const std::set<QString>& names) {
        QStringList out;
        for (const QString& n : names) out << code(n);
        return out.join(", ");
    };
    for (const QString& form : registered) {
        const auto h = tree.header_of.find(form);
        QStringList reach = reached_by[form];
        reach.removeDuplicates();
        s << "| " << code(form) << " | " << (h == tree.header_of.end() ? QString() : code(h->second)) << " | "
          << cell(reach.join("; ")) << " | " << listed(opens[form]) << " |\n";
    }
    s << "\n## The other forms\n\n"
         "The screens that are not in the form registry: the road in (the start-up form, the sign-in,\n"
         "the choosers, the main menu, the dashboard) and the forms that other forms open themselves.\n\n"
         "| Form | File | Opened by | Opens |\n|---|---|---|---|\n";
    for (const QString& form : all) {
        static const QRegularExpression form_name(QStringLiteral("^(frm|FRM_|UF_)"));
        if (known.count(form) || !form_name.match(form).hasMatch()) continue;
        s << "| " << code(form) << " | " << code(tree.header_of.at(form)) << " | " << listed(openers[form]) << " | "
          << listed(opens[form]) << " |\n";
    }
    return out;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 || (args[2] != "--write" && args[2] != "--check")) {
        std::fprintf(stderr, "usage: forms_index <source folder> --write|--check <file>\n");
        return 2;
    }
    register_program_forms();
    const QString text = index_text(SourceTree(args[1]));
    QFile file(args[3]);
    if (args[2] == "--write") {
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
        file.write(text.toUtf8());
        return 0;
    }
    const QString stored = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    if (stored == text) return 0;
    std::fprintf(stderr, "%s is out of date: run cmake --build <build folder> --target forms_doc\n",
                 qPrintable(args[3]));
    return 1;
}
