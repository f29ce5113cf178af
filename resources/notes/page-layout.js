// The page editor's layout tools, beside the editor script in the program's
// own script world: positioned boxes made from the element at the caret,
// moved and sized with handles (snapped to a grid on request), nudged with
// the arrow keys, stacked, and outlined. The handles live outside the body
// and never reach the page's text. Layout steps have an undo of their own,
// taken in turn with the browser's undo of typing.
(function () {
    'use strict';
    var notes = window.paviloNotes;
    if (!notes)
        return;
    var MAKE_ABSOLUTE = 5070, FRONT = 5071, BACK = 5072, FORWARD = 5073, BACKWARD = 5074,
        ABOVE_TEXT = 5075, BELOW_TEXT = 5076, SNAP = 5077, DETAILS = 5078, SELECT_ELEMENT = 5080,
        CARET_ELEMENT = 5081, UNDO = 5049, REDO = 5033;
    var grid = 0;
    var details = false;
    var selected = null;     // the positioned box with handles
    var boxMode = false;     // arrows move the box instead of the caret
    var overlay = null;
    var undoSteps = [], redoSteps = [];
    var stepCount = 0, lastTyping = 0;

    function isBox(e) {
        return !!e && e.nodeType === Node.ELEMENT_NODE && e !== document.body && e !== document.documentElement &&
               !isOurs(e) && getComputedStyle(e).position === 'absolute';
    }
    function isOurs(n) {
        for (; n; n = n.parentNode)
            if (n === overlay)
                return true;
        return false;
    }
    function caretElement() {
        var s = document.getSelection();
        var n = s && s.rangeCount ? s.anchorNode : null;
        if (n && n.nodeType !== Node.ELEMENT_NODE)
            n = n.parentNode;
        return n && document.body.contains(n) ? n : null;
    }
    function boxAround(n) {
        for (; n && n !== document.body; n = n.parentNode)
            if (isBox(n))
                return n;
        return null;
    }
    // The element the layout commands act on: the selected box, else the
    // block that holds the caret.
    function target() {
        if (selected && document.body.contains(selected))
            return selected;
        var n = caretElement();
        while (n && n.parentNode && n.parentNode !== document.body && getComputedStyle(n).display === 'inline')
            n = n.parentNode;
        return n && n !== document.body ? n : null;
    }
    function snap(v) {
        return grid > 0 ? Math.round(v / grid) * grid : Math.round(v);
    }

    // Layout steps: an element's style attribute before and after.
    function record(e, before) {
        var after = e.getAttribute('style');
        if (after === before)
            return;
        undoSteps.push({ element: e, before: before, after: after, at: ++stepCount });
        redoSteps = [];
        notes.changed();
    }
    function setStyle(e, text) {
        if (text === null)
            e.removeAttribute('style');
        else
            e.setAttribute('style', text);
    }
    function layoutUndoFirst() {
        return undoSteps.length > 0 && undoSteps[undoSteps.length - 1].at > lastTyping;
    }
    function undo() {
        if (layoutUndoFirst()) {
            var step = undoSteps.pop();
            setStyle(step.element, step.before);
            redoSteps.push(step);
            place();
            notes.changed();
            return true;
        }
        return document.execCommand('undo');
    }
    function redo() {
        if (redoSteps.length > 0 && !document.queryCommandEnabled('redo')) {
            var step = redoSteps.pop();
            setStyle(step.element, step.after);
            undoSteps.push(step);
            place();
            notes.changed();
            return true;
        }
        return document.execCommand('redo');
    }

    function zOf(e) {
        var z = parseInt(getComputedStyle(e).zIndex, 10);
        return isNaN(z) ? 0 : z;
    }
    function boxes() {
        return Array.prototype.filter.call(document.body.querySelectorAll('[style]'), isBox);
    }
    function restack(e, z) {
        var before = e.getAttribute('style');
        e.style.zIndex = String(z);
        record(e, before);
        return true;
    }
    function stack(command) {
        var e = target();
        if (!isBox(e))
            return false;
        var others = boxes().filter(function (b) { return b !== e; }).map(zOf);
        var z = zOf(e);
        switch (command) {
        case FRONT: return restack(e, Math.max.apply(null, others.concat([z - 1, 0])) + 1);
        case BACK: return restack(e, Math.max(0, Math.min.apply(null, others.concat([z + 1])) - 1));
        case FORWARD: return restack(e, z + 1);
        case BACKWARD: return restack(e, z - 1);
        case ABOVE_TEXT: return restack(e, Math.max(z, 1));
        case BELOW_TEXT: return restack(e, Math.min(z, -1));
        }
        return false;
    }
    function makeAbsolute() {
        var e = target();
        if (!e || isBox(e))
            return false;
        var r = e.getBoundingClientRect();
        var cs = getComputedStyle(e);
        var before = e.getAttribute('style');
        // Where it stands now, its margins kept outside the box.
        e.style.position = 'absolute';
        e.style.left = snap(r.left + window.scrollX - (parseFloat(cs.marginLeft) || 0)) + 'px';
        e.style.top = snap(r.top + window.scrollY - (parseFloat(cs.marginTop) || 0)) + 'px';
        e.style.width = snap(r.width) + 'px';
        record(e, before);
        select(e, true);
        return true;
    }

    // The handles: a grip along the top to move, eight squares to size.
    var handles = ['nw', 'n', 'ne', 'e', 'se', 's', 'sw', 'w'];
    function buildOverlay() {
        overlay = document.createElement('div');
        overlay.setAttribute('data-pavilo-layout', '');
        overlay.setAttribute('contenteditable', 'false');
        overlay.style.cssText = 'position:absolute;left:0;top:0;width:0;height:0;z-index:2147483647;';
        var style = document.createElement('style');
        overlay.appendChild(style);
        var frame = document.createElement('div');
        frame.className = 'pavilo-frame';
        overlay.appendChild(frame);
        var grip = document.createElement('div');
        grip.className = 'pavilo-grip';
        grip.title = 'Drag to move';
        frame.appendChild(grip);
        handles.forEach(function (h) {
            var d = document.createElement('div');
            d.className = 'pavilo-handle';
            d.setAttribute('data-handle', h);
            frame.appendChild(d);
        });
        styleOverlay();
    }
    function styleOverlay() {
        var css = '.pavilo-frame{position:absolute;display:none;outline:1px solid #2a6fdb;pointer-events:none;}' +
                  '.pavilo-grip{position:absolute;left:-1px;right:-1px;top:-18px;height:10px;background:#2a6fdb;' +
                  'cursor:move;pointer-events:auto;}' +
                  '.pavilo-handle{position:absolute;width:7px;height:7px;background:#fff;border:1px solid #2a6fdb;' +
                  'pointer-events:auto;}' +
                  '[data-handle=nw]{left:-5px;top:-5px;cursor:nwse-resize}[data-handle=n]{left:calc(50% - 4px);top:-5px;cursor:ns-resize}' +
                  '[data-handle=ne]{right:-5px;top:-5px;cursor:nesw-resize}[data-handle=e]{right:-5px;top:calc(50% - 4px);cursor:ew-resize}' +
                  '[data-handle=se]{right:-5px;bottom:-5px;cursor:nwse-resize}[data-handle=s]{left:calc(50% - 4px);bottom:-5px;cursor:ns-resize}' +
                  '[data-handle=sw]{left:-5px;bottom:-5px;cursor:nesw-resize}[data-handle=w]{left:-5px;top:calc(50% - 4px);cursor:ew-resize}';
        if (details)
            css += 'body *{outline:1px dotted rgba(0,0,0,0.25)}';
        overlay.firstChild.textContent = css;
    }
    function frame() {
        return overlay.querySelector('.pavilo-frame');
    }
    function place() {
        if (!overlay)
            return;
        var f = frame();
        if (!selected || !document.body.contains(selected) || !isBox(selected)) {
            selected = null;
            f.style.display = 'none';
            return;
        }
        var r = selected.getBoundingClientRect();
        f.style.display = 'block';
        f.style.left = (r.left + window.scrollX) + 'px';
        f.style.top = (r.top + window.scrollY) + 'px';
        f.style.width = r.width + 'px';
        f.style.height = r.height + 'px';
    }
    function select(e, asBox) {
        selected = isBox(e) ? e : null;
        boxMode = !!selected && !!asBox;
        place();
        notes.stateChanged();
    }

    // Dragging the grip moves, a handle sizes; the grid snaps both.
    var drag = null;
    function onMouseDown(ev) {
        if (!notes.isEditable())
            return;
        var t = ev.target;
        if (isOurs(t) && selected && ev.button === 0) {
            ev.preventDefault();
            ev.stopPropagation();
            var cs = getComputedStyle(selected);
            drag = { handle: t.getAttribute('data-handle') || 'move', x: ev.clientX, y: ev.clientY,
                     left: parseFloat(cs.left) || 0, top: parseFloat(cs.top) || 0,
                     width: selected.offsetWidth, height: selected.offsetHeight,
                     before: selected.getAttribute('style') };
            boxMode = true;
            return;
        }
        select(boxAround(t), false);
    }
    function onMouseMove(ev) {
        if (!drag || !selected)
            return;
        ev.preventDefault();
        var dx = ev.clientX - drag.x, dy = ev.clientY - drag.y;
        var h = drag.handle, s = selected.style;
        if (h === 'move') {
            s.left = snap(drag.left + dx) + 'px';
            s.top = snap(drag.top + dy) + 'px';
        } else {
            if (h.indexOf('e') >= 0)
                s.width = Math.max(8, snap(drag.width + dx)) + 'px';
            if (h.indexOf('s') >= 0)
                s.height = Math.max(8, snap(drag.height + dy)) + 'px';
            if (h.indexOf('w') >= 0) {
                var w = Math.max(8, snap(drag.width - dx));
                s.left = (drag.left + drag.width - w) + 'px';
                s.width = w + 'px';
            }
            if (h.indexOf('n') >= 0) {
                var ht = Math.max(8, snap(drag.height - dy));
                s.top = (drag.top + drag.height - ht) + 'px';
                s.height = ht + 'px';
            }
        }
        place();
    }
    function onMouseUp() {
        if (!drag)
            return;
        var d = drag;
        drag = null;
        if (selected)
            record(selected, d.before);
    }
    function onKeyDown(ev) {
        if (!boxMode || !selected || !notes.isEditable())
            return;
        var step = ev.shiftKey ? 10 : (grid > 0 ? grid : 1);
        var moves = { ArrowLeft: [-step, 0], ArrowRight: [step, 0], ArrowUp: [0, -step], ArrowDown: [0, step] };
        var m = moves[ev.key];
        if (ev.key === 'Shift' || ev.key === 'Control' || ev.key === 'Alt' || ev.key === 'Meta')
            return;
        if (!m) {
            boxMode = false;
            return;
        }
        ev.preventDefault();
        ev.stopPropagation();
        var cs = getComputedStyle(selected);
        var before = selected.getAttribute('style');
        selected.style.left = ((parseFloat(cs.left) || 0) + m[0]) + 'px';
        selected.style.top = ((parseFloat(cs.top) || 0) + m[1]) + 'px';
        record(selected, before);
        place();
    }

    // The element at the caret as its place among all elements, for the
    // source view; and the way back.
    function caretIndex() {
        var e = selected || caretElement();
        if (!e)
            return -1;
        return Array.prototype.indexOf.call(document.getElementsByTagName('*'), e);
    }
    function selectElement(index) {
        var all = document.getElementsByTagName('*');
        var e = all[Number(index)];
        // Whatever the source's caret was on, the page gets a caret in its
        // body: the first text of the element, else the element's start.
        if (!e || !document.body.contains(e))
            e = document.body;
        var r = document.createRange();
        var text = document.createTreeWalker(e, NodeFilter.SHOW_TEXT).nextNode();
        if (text)
            r.setStart(text, 0);
        else
            r.setStart(e, 0);
        r.collapse(true);
        var s = document.getSelection();
        s.removeAllRanges();
        s.addRange(r);
        if (e.scrollIntoView)
            e.scrollIntoView({ block: 'nearest' });
        select(boxAround(e), false);
        return true;
    }

    var commands = {};
    commands[MAKE_ABSOLUTE] = makeAbsolute;
    [FRONT, BACK, FORWARD, BACKWARD, ABOVE_TEXT, BELOW_TEXT].forEach(function (c) {
        commands[c] = function () { return stack(c); };
    });
    commands[SNAP] = function (size) {
        grid = Math.max(0, Math.min(500, parseInt(size, 10) || 0));
        return true;
    };
    commands[DETAILS] = function (on) {
        details = String(on) === '1' || String(on) === 'true';
        styleOverlay();
        return true;
    };
    commands[SELECT_ELEMENT] = selectElement;
    commands[UNDO] = undo;
    commands[REDO] = redo;

    notes.extend({
        commands: commands,
        status: function (st, values, editable) {
            var t = editable ? target() : null;
            var box = isBox(t);
            st[MAKE_ABSOLUTE] = editable && t && !box ? 3 : 1;
            [FRONT, BACK, FORWARD, BACKWARD, ABOVE_TEXT, BELOW_TEXT].forEach(function (c) { st[c] = box ? 3 : 1; });
            st[SELECT_ELEMENT] = editable ? 3 : 1;
            st[SNAP] = editable ? (grid > 0 ? 7 : 3) : 1;
            st[DETAILS] = editable ? (details ? 7 : 3) : 1;
            if (editable && layoutUndoFirst())
                st[UNDO] = 3;
            if (editable && redoSteps.length > 0)
                st[REDO] = 3;
            values[CARET_ELEMENT] = String(caretIndex());
            values[SNAP] = String(grid);
        },
        detach: function () {
            if (overlay && overlay.parentNode)
                overlay.parentNode.removeChild(overlay);
        },
        attach: function () {
            if (overlay && !overlay.parentNode)
                document.documentElement.appendChild(overlay);
        }
    });

    function start() {
        // A page's Enter starts a paragraph, as pages are written.
        document.execCommand('defaultParagraphSeparator', false, 'p');
        buildOverlay();
        document.documentElement.appendChild(overlay);
        document.addEventListener('mousedown', onMouseDown, true);
        document.addEventListener('mousemove', onMouseMove, true);
        document.addEventListener('mouseup', onMouseUp, true);
        document.addEventListener('keydown', onKeyDown, true);
        document.addEventListener('input', function () { lastTyping = ++stepCount; place(); }, true);
        window.addEventListener('scroll', place);
        window.addEventListener('resize', place);
    }
    if (document.readyState === 'loading')
        document.addEventListener('DOMContentLoaded', start);
    else
        start();
})();
