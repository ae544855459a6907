// Text templates for the art recipes: {{name}} inserts a variable, {{#name}}..{{/name}} keeps a
// block when the variable is set (not "", "0" or "false"), {{^name}}..{{/name}} when it is not,
// {{>file}} includes a partial, {{>@name}} the partial named by a variable, {{!..}} is a comment,
// {{= w / 2 - 4}} inserts arithmetic (+ - * / and parentheses over numbers and variables), and
// {{@paint ID [colour] [flags]}} paints a shape with the house style (fill, pattern, soft
// shading, shine, thin outline). Unknown variables and partials are collected as errors.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vestara::content {

using Vars = std::map<std::string, std::string, std::less<>>;

class Template {
public:
    // Returns a partial's text by name, or nullopt when there is none.
    using PartialLoader = std::function<std::optional<std::string>(const std::string&)>;

    explicit Template(PartialLoader partials) : partials_(std::move(partials)) {}

    // Expands text with vars; errors (missing variables or partials, unbalanced blocks) are appended.
    std::string Expand(const std::string& text, const Vars& vars, std::vector<std::string>& errors) const;

    static bool Truthy(const Vars& vars, const std::string& name);
    // Evaluates an arithmetic expression; nullopt when it does not parse.
    static std::optional<double> Evaluate(const std::string& expr, const Vars& vars);

private:
    std::string ExpandAt(const std::string& text, const Vars& vars, std::vector<std::string>& errors, int depth) const;
    std::string Paint(const std::string& args, const Vars& vars, std::vector<std::string>& errors) const;

    PartialLoader partials_;
};

}  // namespace vestara::content
