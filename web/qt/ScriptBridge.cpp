/*
 * Builds the window.external bridge script and answers its calls. tablesJson turns the script and
 * external member tables into JSON. ScriptBridgeSource fills those tables, the prompt marker and
 * the size limits into the script. Each property read, write or method call on the script's
 * proxies becomes one prompt carrying a JSON request, whose answer text comes from
 * AnswerScriptBridgeCall. An error in that answer is thrown as a JavaScript exception.
 */
#include "web/qt/ScriptBridge.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "web/ScriptExposure.h"
#include "web/BridgeMessage.h"
#include "web/External.h"
#include "web/ScriptHost.h"

namespace pavilo {

namespace {

// The members array is never cleared between interfaces, so each list also holds those before it:
// siPVNode's includes siNode's, siPageNode's those of all three. Writable names form one list for
// every interface.
QString tablesJson()
{
    QJsonObject interfaces;
    QJsonArray members;
    QJsonArray writable;
    const TScriptInterface all[] = {TScriptInterface::siNode, TScriptInterface::siPVNode, TScriptInterface::siPageNode};
    for (TScriptInterface i : all) {
        for (const TScriptMember& m : kScriptMembers) {
            if (m.Interface != i)
                continue;
            members.append(QString::fromUtf8(m.ScriptName.data(), static_cast<qsizetype>(m.ScriptName.size())));
            if (m.Access == TScriptAccess::saReadWrite)
                writable.append(QString::fromUtf8(m.ScriptName.data(), static_cast<qsizetype>(m.ScriptName.size())));
        }
        // The script looks interfaces up by this name, and falls back to INode for a name it
        // doesn't find.
        interfaces[ScriptInterfaceName(i)] = members;
    }
    QJsonArray properties;
    QJsonArray methods;
    for (const TExternalMember& m : kExternalMembers) {
        const QString name = QString::fromUtf8(m.ScriptName.data(), static_cast<qsizetype>(m.ScriptName.size()));
        (m.Kind == TExternalMemberKind::emMethod ? methods : properties).append(name);
    }
    QJsonObject tables;
    tables["interfaces"] = interfaces;
    tables["writable"] = writable;
    // Only items is a node method; every other interface member becomes a property, read and
    // written through get and set calls.
    tables["methods"] = QJsonArray{"items"};
    tables["externalProperties"] = properties;
    tables["externalMethods"] = methods;
    return QString::fromUtf8(QJsonDocument(tables).toJson(QJsonDocument::Compact));
}

// The injected script. Member names compare without regard to case, as
// the script objects of the original pages expect.
const char* kBridgeScript = R"JS((function () {
  'use strict';
  if (window.__paviloExternal) return;
  var MARKER = %1;
  var TABLES = %2;
  var MAX_VALUE = %3;
  var TOO_LARGE = 'The value is too large: a page may write at most 16 MB (' + MAX_VALUE + ' bytes)';
  // Once the document's pages have written all they may, a text is refused
  // here, without sending it to the program again.
  var SPENT = %4;
  var spent = null;
  var ask = window.prompt.bind(window);
  var proxies = new Map();
  var handles = new WeakMap();
  var externalProxy = null;
  function lowerMap(names) {
    var m = {};
    names.forEach(function (n) { m[n.toLowerCase()] = n; });
    return m;
  }
  var ifaces = {};
  Object.keys(TABLES.interfaces).forEach(function (k) { ifaces[k] = lowerMap(TABLES.interfaces[k]); });
  var writable = lowerMap(TABLES.writable);
  var nodeMethods = lowerMap(TABLES.methods);
  var extProps = lowerMap(TABLES.externalProperties);
  var extMethods = lowerMap(TABLES.externalMethods);
  function toHost(v) {
    if (v === undefined) return { t: 'empty' };
    if (v === null) return { t: 'null' };
    switch (typeof v) {
      case 'boolean': return { t: 'bool', v: v };
      case 'number':
        return (Number.isInteger(v) && v >= -2147483648 && v <= 2147483647) ? { t: 'int', v: v } : { t: 'double', v: v };
      case 'string':
        // The host refuses it too; this only spares the page the transfer.
        if (v.length > MAX_VALUE) throw new Error(TOO_LARGE);
        if (spent !== null && v.length > 0) throw new Error(spent);
        return { t: 'string', v: v };
      case 'object': case 'function':
        if (handles.has(v)) {
          var h = handles.get(v);
          return h === 0 ? { t: 'external' } : { t: 'node', h: h };
        }
        var id;
        try { id = v.id; } catch (e) { id = undefined; }
        var p = toHost(id);
        return { t: 'object', id: (p.t === 'node' || p.t === 'external' || p.t === 'object') ? { t: 'empty' } : p };
    }
    return { t: 'empty' };
  }
  function fromHost(v) {
    switch (v.t) {
      case 'null': return null;
      case 'bool': case 'int': case 'double': case 'string': return v.v;
      case 'node': return nodeProxy(v.h, v.i);
      case 'external': return theExternal();
    }
    return undefined;
  }
  function call(request) {
    var raw = ask(MARKER, JSON.stringify(request));
    if (typeof raw !== 'string') throw new Error('window.external is not available');
    var answer = JSON.parse(raw);
    if (answer.error !== undefined) {
      if (String(answer.error).indexOf(SPENT) === 0) spent = String(answer.error);
      throw new Error(answer.error);
    }
    return fromHost(answer.value);
  }
  function makeProxy(h, props, methods, canWrite) {
    var target = {};
    var proxy = new Proxy(target, {
      get: function (t, name) {
        if (typeof name !== 'string') return Reflect.get(t, name);
        var key = name.toLowerCase();
        if (methods[key]) return function () {
          return call({ op: 'call', h: h, name: methods[key], args: Array.prototype.map.call(arguments, toHost) });
        };
        if (props[key]) return call({ op: 'get', h: h, name: props[key] });
        if (name === 'toString') return function () { return '[object]'; };
        return Reflect.get(t, name);
      },
      set: function (t, name, value) {
        if (typeof name === 'string') {
          var key = name.toLowerCase();
          if (props[key] || methods[key]) {
            call({ op: 'set', h: h, name: props[key] || methods[key], value: toHost(value) });
            return true;
          }
        }
        return Reflect.set(t, name, value);
      },
      has: function (t, name) {
        if (typeof name === 'string' && (props[name.toLowerCase()] || methods[name.toLowerCase()])) return true;
        return Reflect.has(t, name);
      }
    });
    handles.set(proxy, h);
    return proxy;
  }
  function nodeProxy(h, iface) {
    var p = proxies.get(h);
    if (p) return p;
    var props = {};
    var members = ifaces[iface] || ifaces.INode;
    Object.keys(members).forEach(function (k) { if (!nodeMethods[k]) props[k] = members[k]; });
    var methods = {};
    Object.keys(members).forEach(function (k) { if (nodeMethods[k]) methods[k] = members[k]; });
    p = makeProxy(h, props, methods);
    proxies.set(h, p);
    return p;
  }
  function theExternal() {
    if (!externalProxy) externalProxy = makeProxy(0, extProps, extMethods);
    return externalProxy;
  }
  Object.defineProperty(window, '__paviloExternal', { value: true });
  Object.defineProperty(window, 'external', {
    configurable: true,
    enumerable: true,
    get: function () { return call({ op: 'external' }); },
    set: function () {}
  });
})();)JS";

} // namespace

QString ScriptBridgeMarker()
{
    // Bridge prompts pass this text as the prompt's message, with the JSON request as its default
    // value.
    return QStringLiteral("pavilo:window.external");
}

namespace {

// A text as a JSON string literal, for the injected script.
QString jsonString(const QString& text)
{
    // Wrapping the text in a one-element JSON array and cutting off the brackets gives a quoted,
    // escaped literal: a"b becomes "a\"b".
    const QString array = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    return array.mid(1, array.size() - 2);
}

} // namespace

// The script reads %1 as the prompt marker, %2 as the member tables, %3 as the longest string it
// sends and %4 as the text that begins the session-limit error. Once an answer's error begins with
// that text, the script itself refuses every later non-empty string. Whole numbers that fit 32
// bits travel as int, other numbers as double. Proxies travel as their handle, and other objects
// only by their id.
QString ScriptBridgeSource()
{
    // The multi-argument arg fills all four places in one pass, so a percent sign inside the
    // tables or texts is not taken for another place.
    const QString marker = jsonString(ScriptBridgeMarker());
    return QString::fromUtf8(kBridgeScript)
        .arg(marker, tablesJson(), QString::number(kMaxScriptValueBytes),
             jsonString(QString::fromUtf8(kScriptSessionLimitText)));
}

QString ScriptBridgeNoObject()
{
    // A frame that may not use window.external still gets a value answer, holding null, rather
    // than an error.
    return QString::fromStdString(BridgeValueAnswer(TScriptNull{}));
}

// Its returned text becomes the prompt's result, which the script parses as JSON; errors come back
// as error answers, not exceptions.
QString AnswerScriptBridgeCall(TScriptHost& host, const QString& request)
{
    // Counted before any conversion: a page may send any amount of text.
    if (static_cast<size_t>(request.size()) > kMaxBridgeRequestBytes)
        return QString::fromStdString(BridgeErrorAnswer(
            "The value is too large: a page may write at most 16 MB (" + std::to_string(kMaxScriptValueBytes) + " bytes)"));
    // The check above counts the request's UTF-16 code units, so an oversized request is refused
    // before this UTF-8 copy is made.
    const QByteArray utf8 = request.toUtf8();
    // The view points into utf8 and is used only within this call.
    return QString::fromStdString(AnswerBridgeCall(host, std::string_view(utf8.constData(), static_cast<size_t>(utf8.size()))));
}

} // namespace pavilo
