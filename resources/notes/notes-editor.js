// The notes editor: runs in the program's own script world over a notes
// document whose own scripts never run. It makes the document editable,
// runs the editing commands by their numbers, and pushes every change and
// the commands' status to the program as they happen.
(function () {
    'use strict';
    var generation = Number((/[?&]g=(\d+)/.exec(location.search) || [0, 0])[1]);
    var host = null;
    var browse = false;
    // Light pushes tell of a change without the text (large pages): the
    // program asks for the text when it needs it.
    var light = false;
    var pageStyle = '';
    var ready = false;
    // Keys released in the page, each after its text landed: the program's
    // questions wait until every key it passed on has arrived, as keys and
    // questions travel apart.
    var keys = 0;
    // Tools added by the program for one kind of document (the page
    // editor's layout): their commands, their status, and what of theirs
    // stays out of the document's text.
    var extensions = [];
    window.addEventListener('keyup', function () { ++keys; }, true);

    // Commands whose status is their state: latched (7) when on.
    var toggles = {
        5000: 'bold', 5023: 'italic', 5048: 'underline',
        5025: 'justifyLeft', 5024: 'justifyCenter', 5026: 'justifyRight',
        5030: 'insertOrderedList', 5051: 'insertUnorderedList'
    };
    // Commands that change the text, with the browser command they run.
    var setters = {
        5031: 'outdent', 5018: 'indent', 5046: 'foreColor', 5042: 'hiliteColor',
        5044: 'fontName', 5045: 'fontSize', 5043: 'formatBlock', 5061: 'insertHTML', 5062: 'appendBox'
    };
    // Block formats by name, and the elements they make.
    var blockFormats = [
        ['Normal', 'div'], ['Formatted', 'pre'], ['Address', 'address'],
        ['Heading 1', 'h1'], ['Heading 2', 'h2'], ['Heading 3', 'h3'],
        ['Heading 4', 'h4'], ['Heading 5', 'h5'], ['Heading 6', 'h6'],
        ['Numbered List', 'ol'], ['Bulleted List', 'ul'],
        ['Definition Term', 'dt'], ['Definition', 'dd'], ['Paragraph', 'p']
    ];

    function hex2(n) {
        var s = Number(n).toString(16).toUpperCase();
        return s.length < 2 ? '0' + s : s;
    }
    // "rgb(255, 0, 0)" as "#FF0000"; transparent as no colour.
    function colourText(value) {
        var m = /rgba?\((\d+),\s*(\d+),\s*(\d+)(?:,\s*([\d.]+))?\)/.exec(value || '');
        if (!m)
            return value || '';
        if (m[4] !== undefined && Number(m[4]) === 0)
            return '';
        return '#' + hex2(m[1]) + hex2(m[2]) + hex2(m[3]);
    }
    function selection() { return document.getSelection(); }
    function hasText() {
        var s = selection();
        return !!s && s.rangeCount > 0 && !s.isCollapsed;
    }
    // The texts the selection touches, a bounded number of them.
    function selectedTextParents() {
        var s = selection();
        if (!s || s.rangeCount === 0)
            return [];
        var range = s.getRangeAt(0);
        var root = range.commonAncestorContainer;
        if (root.nodeType === Node.TEXT_NODE)
            return [root.parentNode];
        var out = [];
        var walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
        for (var n = walker.nextNode(); n && out.length < 2000; n = walker.nextNode())
            if (n.nodeValue.trim() !== '' && range.intersectsNode(n))
                out.push(n.parentNode);
        return out;
    }
    // One value for the whole selection, or '' when it is mixed.
    function uniform(read) {
        var parents = selectedTextParents();
        if (parents.length < 2)
            return null;
        var first = read(parents[0]);
        for (var i = 1; i < parents.length; ++i)
            if (read(parents[i]) !== first)
                return '';
        return null;
    }
    function fontName() {
        var mixed = uniform(function (e) { return getComputedStyle(e).fontFamily; });
        if (mixed === '')
            return '';
        return String(document.queryCommandValue('fontName') || '').replace(/^["']|["']$/g, '');
    }
    function fontSize() {
        var mixed = uniform(function (e) { return getComputedStyle(e).fontSize; });
        return mixed === '' ? '' : String(document.queryCommandValue('fontSize') || '');
    }
    function blockFormat() {
        var s = selection();
        for (var n = s && s.anchorNode; n && n !== document.body; n = n.parentNode) {
            if (n.nodeType !== Node.ELEMENT_NODE)
                continue;
            var tag = n.tagName.toLowerCase();
            for (var i = 0; i < blockFormats.length; ++i)
                if (blockFormats[i][1] === tag)
                    return blockFormats[i][0];
        }
        return 'Normal';
    }
    function state() {
        var editable = ready && !browse;
        var text = hasText();
        var st = {};
        for (var t in toggles)
            st[t] = !editable ? 1 : (document.queryCommandState(toggles[t]) ? 7 : 3);
        for (var c in setters)
            st[c] = editable ? 3 : 1;
        st[5002] = text ? 3 : 1;                          // copy
        st[5003] = editable && text ? 3 : 1;              // cut
        st[5032] = editable ? 3 : 1;                      // paste
        st[5049] = editable && document.queryCommandEnabled('undo') ? 3 : 1;
        st[5033] = editable && document.queryCommandEnabled('redo') ? 3 : 1;
        st[5035] = ready ? 3 : 1;                         // select all
        var font = fontName(), size = fontSize();
        st[5013] = ready ? (font === '' ? 11 : 3) : 1;
        st[5014] = ready ? (size === '' ? 11 : 3) : 1;
        st[5015] = st[5010] = st[5011] = st[5012] = ready ? 3 : 1;
        var values = {
            5015: colourText(document.queryCommandValue('foreColor')),
            5010: colourText(document.queryCommandValue('backColor')),
            5013: font, 5014: size, 5011: blockFormat()
        };
        extensions.forEach(function (x) {
            if (x.status)
                x.status(st, values, editable);
        });
        return {
            status: st,
            values: values,
            selectionType: text ? 'text' : 'none',
            keys: keys,
            unselect: text
        };
    }
    // The browser loads no file address in this page: a picture, movie or
    // style sheet the document refers to by one is asked for at the
    // program's route for them instead, where the document's file rule
    // decides, and the document's text keeps the address as written.
    var fileRoute = location.protocol + '//' + location.host + '/.file/';
    var fileAttributes = ['src', 'background', 'poster'];
    function routed(address) {
        return fileRoute + encodeURIComponent(address).replace(/[!'()*]/g, function (c) {
            return '%' + c.charCodeAt(0).toString(16).toUpperCase();
        });
    }
    function routeFiles(element) {
        if (element.nodeType !== Node.ELEMENT_NODE)
            return;
        var names = element.tagName === 'LINK' ? fileAttributes.concat('href') : fileAttributes;
        names.forEach(function (name) {
            var value = element.getAttribute(name);
            if (value !== null && /^\s*file:/i.test(value)) {
                try {
                    element.setAttribute(name, routed(value));
                } catch (e) {
                }
            }
        });
    }
    function routeAllFiles(root) {
        if (root.nodeType !== Node.ELEMENT_NODE)
            return;
        routeFiles(root);
        var found = root.querySelectorAll('[src], [background], [poster], link[href]');
        for (var i = 0; i < found.length; ++i)
            routeFiles(found[i]);
    }
    // Of any editor: a picture copied from another one comes back too.
    var routedPattern = /pvnotes:\/\/[0-9a-f-]+\/\.file\/([A-Za-z0-9%._~-]*)/g;
    // The addresses as written, escaped to stand in an attribute or a text
    // alike; what is no file address stays as it is.
    function writtenFiles(text) {
        return text.replace(routedPattern, function (whole, encoded) {
            try {
                var address = decodeURIComponent(encoded);
                if (!/^\s*file:/i.test(address))
                    return whole;
                return address.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/\u00A0/g, '&nbsp;')
                    .replace(/</g, '&lt;').replace(/>/g, '&gt;');
            } catch (e) {
                return whole;
            }
        });
    }
    function html() {
        var doctype = document.doctype ? new XMLSerializer().serializeToString(document.doctype) + '\n' : '';
        extensions.forEach(function (x) { if (x.detach) x.detach(); });
        var text = doctype + document.documentElement.outerHTML;
        extensions.forEach(function (x) { if (x.attach) x.attach(); });
        return writtenFiles(text);
    }
    function pushChange() {
        if (host && ready) {
            if (light) {
                // The change first; the state, which asks the page's
                // layout, a moment after.
                host.touched(generation, '');
                pushStateSoon();
            }
            else
                host.changed(generation, html(), JSON.stringify(state()));
        }
    }
    function pushState() {
        stateDue = false;
        if (host && ready)
            host.state(generation, JSON.stringify(state()));
    }
    var stateDue = false;
    function pushStateSoon() {
        if (!stateDue) {
            stateDue = true;
            setTimeout(pushState, 0);
        }
    }

    function run(command, argument) {
        for (var i = 0; i < extensions.length; ++i)
            if (extensions[i].commands && extensions[i].commands[command])
                return extensions[i].commands[command](argument);
        var name = toggles[command] || setters[command];
        if (command === 5043) {
            var tag = null;
            for (var i = 0; i < blockFormats.length; ++i)
                if (blockFormats[i][0] === argument)
                    tag = blockFormats[i][1];
            if (tag === 'ol' || tag === 'ul')
                return document.execCommand(tag === 'ol' ? 'insertOrderedList' : 'insertUnorderedList');
            return tag !== null && document.execCommand('formatBlock', false, '<' + tag + '>');
        }
        if (command === 5042)
            return document.execCommand('hiliteColor', false, argument) ||
                   document.execCommand('backColor', false, argument);
        if (command === 5062) {
            // A positioned box belongs to the page, not to the text at the
            // caret: the browser's insertion would drop its position.
            var holder = document.createElement('div');
            holder.innerHTML = String(argument);
            var box = holder.firstElementChild;
            if (!box)
                return false;
            // Below what the page holds already, where it is seen and hides
            // nothing; the caret stays where it was.
            var bottom = 0, left = -1;
            for (var c = document.body.firstElementChild; c; c = c.nextElementSibling) {
                if (getComputedStyle(c).position === 'absolute')
                    continue;
                var rect = c.getBoundingClientRect();
                bottom = Math.max(bottom, rect.bottom + window.scrollY);
                if (left < 0)
                    left = rect.left + window.scrollX;
            }
            box.style.left = Math.round(left < 0 ? 40 : left) + 'px';
            box.style.top = Math.round(bottom > 0 ? bottom + 16 : 40) + 'px';
            document.body.appendChild(box);
            box.scrollIntoView({block: 'nearest'});
            return true;
        }
        if (command === 5061) {
            // The browser drops script addresses from inserted markup; a
            // page's jumps are such addresses, so they are put back after.
            var held = document.createElement('template');
            held.innerHTML = String(argument);
            var scripted = held.content.querySelectorAll('a[href^="javascript:" i]');
            for (var k = 0; k < scripted.length; ++k) {
                scripted[k].setAttribute('data-pavilo-href', scripted[k].getAttribute('href'));
                scripted[k].removeAttribute('href');
            }
            if (!document.execCommand('insertHTML', false, held.innerHTML))
                return false;
            var placed = document.querySelectorAll('a[data-pavilo-href]');
            for (var m = 0; m < placed.length; ++m) {
                placed[m].setAttribute('href', placed[m].getAttribute('data-pavilo-href'));
                placed[m].removeAttribute('data-pavilo-href');
            }
            if (placed.length)
                pushChange();
            return true;
        }
        if (command === 5049 || command === 5033)
            return document.execCommand(command === 5049 ? 'undo' : 'redo');
        if (command === 'delete')
            return document.execCommand('forwardDelete');
        return !!name && document.execCommand(name, false, argument === undefined ? null : argument);
    }

    // A node as the page's text writes it; null for kinds a body does not hold.
    function serialized(n) {
        if (n.nodeType === Node.ELEMENT_NODE)
            return n.outerHTML;
        if (n.nodeType === Node.TEXT_NODE)
            return n.data.replace(/&/g, '&amp;').replace(/\u00A0/g, '&nbsp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
        if (n.nodeType === Node.COMMENT_NODE)
            return '<!--' + n.data + '-->';
        return null;
    }
    function startTag(e) {
        var whole = e.cloneNode(false).outerHTML;
        return whole.substring(0, whole.length - ('</' + e.localName + '>').length);
    }
    // The body's children that the edit of the text from start to oldEnd
    // touches, parsed anew from the edited text; false when the edit
    // reaches outside the body's children.
    function replaceBodyPart(start, oldEnd, oldLength, text) {
        var root = document.documentElement, body = document.body;
        if (!body || body.parentNode !== root)
            return false;
        var pos = (document.doctype ? new XMLSerializer().serializeToString(document.doctype) + '\n' : '').length +
                  startTag(root).length;
        for (var n = root.firstChild; n && n !== body; n = n.nextSibling) {
            var before = serialized(n);
            if (before === null)
                return false;
            pos += before.length;
        }
        pos += startTag(body).length;
        if (start < pos)
            return false;
        var first = null, last = null, from = 0, to = 0;
        for (var c = body.firstChild; c && pos <= oldEnd; c = c.nextSibling) {
            var own = serialized(c);
            if (own === null)
                return false;
            var end = pos + own.length;
            if (!first && end >= start) {
                first = c;
                from = pos;
            }
            if (first) {
                last = c;
                to = end;
            }
            pos = end;
        }
        if (!first || oldEnd > to)
            return false;
        var parsed = document.createElement('template');
        parsed.innerHTML = text.substring(from, to + text.length - oldLength);
        var after = last.nextSibling;
        for (var r = first; r !== after;) {
            var next = r.nextSibling;
            body.removeChild(r);
            r = next;
        }
        body.insertBefore(parsed.content, after);
        return true;
    }

    window.paviloNotes = {
        html: html,
        // An edit of the page's text put into the page where it is, without
        // loading the page again; false when the page does not come out as
        // the text (the caller loads the text then).
        replaceText: function (start, oldEnd, oldLength, text) {
            if (!ready || browse)
                return false;
            extensions.forEach(function (x) { if (x.detach) x.detach(); });
            var done = false;
            try {
                done = replaceBodyPart(start, oldEnd, oldLength, text);
            } finally {
                extensions.forEach(function (x) { if (x.attach) x.attach(); });
            }
            return done && html() === text;
        },
        keysAndHtml: function () { return [keys, html()]; },
        extend: function (extension) { extensions.push(extension); },
        isEditable: function () { return ready && !browse; },
        changed: function () { pushChange(); },
        stateChanged: function () { pushState(); },
        setBrowseMode: function (on) {
            browse = !!on;
            document.designMode = browse ? 'off' : 'on';
            pushState();
        },
        exec: function (command, argument) {
            if (command === 5035) {
                // Selecting changes nothing: read-only notes too.
                var all = ready && document.execCommand('selectAll');
                pushState();
                return all;
            }
            if (!ready || browse)
                return false;
            var done = run(command, argument);
            pushChange();
            return done;
        },
        blockFormatNames: function () {
            return blockFormats.map(function (f) { return f[0]; });
        },
        unselect: function () {
            var s = selection();
            if (s)
                s.removeAllRanges();
            pushState();
        }
    };

    function start() {
        // The program's own marker of the policy is not part of the notes.
        var policy = document.querySelector('meta[data-pavilo-notes]');
        if (policy)
            policy.parentNode.removeChild(policy);
        // The program's style for the page: adopted, so never part of its text.
        if (pageStyle) {
            try {
                var sheet = new CSSStyleSheet();
                sheet.replaceSync(pageStyle);
                document.adoptedStyleSheets = [sheet];
            } catch (e) {
            }
        }
        routeAllFiles(document.documentElement);
        new MutationObserver(function (records) {
            records.forEach(function (r) {
                if (r.type === 'attributes')
                    routeFiles(r.target);
                else
                    r.addedNodes.forEach(routeAllFiles);
            });
        }).observe(document.documentElement, {
            subtree: true, childList: true, attributes: true, attributeFilter: fileAttributes.concat('href')
        });
        document.designMode = browse ? 'off' : 'on';
        ready = true;
        document.addEventListener('input', pushChange, true);
        document.addEventListener('selectionchange', pushStateSoon);
        document.addEventListener('keyup', pushStateSoon, true);
        document.addEventListener('mouseup', pushState, true);
        host.ready(generation, html(), JSON.stringify(state()), window.paviloNotes.blockFormatNames());
    }
    new QWebChannel(qt.webChannelTransport, function (channel) {
        host = channel.objects.notesHost;
        browse = !!host.browseMode;
        light = !!host.lightPushes;
        pageStyle = host.pageStyle || '';
        if (document.readyState === 'loading')
            document.addEventListener('DOMContentLoaded', start);
        else
            start();
    });
})();
